#pragma once
#include "devices/opos/OposChecks.h"
#include "devices/opos/OposControl.h"
#include <QList>
#include <QString>
#include <memory>

// What the scanner and the card reader share: the logical device name, the control (there only while the
// device is open), enabling and disabling, and the stack of handlers that dialogs push over a page. Handlers
// is the set of handlers one level holds; Control the control class of the device.
template <class Control, class Handlers> class TPOSInputDevice
{
public:
    explicit TPOSInputDevice(const TOposDevice &Device) : m_device(Device) {}
    virtual ~TPOSInputDevice() { CloseDevice(); }
    TPOSInputDevice(const TPOSInputDevice &) = delete;
    TPOSInputDevice &operator=(const TPOSInputDevice &) = delete;

    // A receiving device goes on receiving under the new name.
    void SetLDN(const QString &Name)
    {
        if (Name == m_ldn) return;
        const bool hadControl = bool(m_control);
        const bool receiving = IsReceiving();
        CloseDevice();
        m_ldn = Name;
        if (!hadControl) return;
        if (receiving)
            EnableDevice();
        else
            OpenDevice();
    }
    void EnableDevice()
    {
        if (m_ldn.isEmpty()) return;
        if (!m_control) OpenDevice();
        if (!m_control) return;
        m_control->SetDeviceEnabled(true);
        m_control->SetDataEventEnabled(true);
    }
    void DisableDevice()
    {
        if (!m_control || m_ldn.isEmpty()) return;
        m_control->SetDataEventEnabled(false);
        m_control->SetDeviceEnabled(false);
    }
    bool IsReceiving() const { return m_control && m_control->DataEventEnabled(); }
    // Closes the device; the next EnableDevice opens it again.
    void CloseDevice()
    {
        if (!m_control) return;
        CloseOposDevice(*m_control);
        // A handler may close the device from inside the control's own event.
        m_control.release()->deleteLater();
    }

protected:
    void Push(const Handlers &New)
    {
        const bool receiving = IsReceiving();
        m_saved.append({m_handlers, receiving});
        if (receiving) DisableDevice();
        m_handlers = New;
        EnableDevice();
    }
    // The level below comes back as it was: its handlers, and receiving only when it was.
    void Pop()
    {
        DisableDevice();
        if (m_saved.isEmpty()) return;
        const Level level = m_saved.takeLast();
        m_handlers = level.handlers;
        if (level.receiving) EnableDevice();
    }
    // Re-arms the data events, then calls the handler (a copy: it may push or pop) with the reading. Re-armed
    // first, since the handler may disable or close the device, and that must stand.
    template <class Handler, class... Args> void Deliver(Handler handler, const Args &...args)
    {
        if (!handler) return;
        m_control->SetDataEventEnabled(true);
        handler(args...);
    }
    // Hooks the control's events and sets what the device needs after it is enabled.
    virtual void Opened(Control &) = 0;

    Handlers m_handlers;
    std::unique_ptr<Control> m_control;

private:
    struct Level
    {
        Handlers handlers;
        bool receiving;
    };
    void OpenDevice()
    {
        if (m_ldn.isEmpty() || m_control) return;
        m_control = OpenOposDevice<Control>(m_device, m_ldn);
        if (m_control) Opened(*m_control);
    }

    TOposDevice m_device;
    QString m_ldn;
    QList<Level> m_saved;
};
