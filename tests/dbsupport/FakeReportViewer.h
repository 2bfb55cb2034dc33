#pragma once
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include <QStringList>

// The report viewer, registered while it lives, keeps the pages it was given.
class FakeReportViewer : public TReportViewer
{
public:
    FakeReportViewer() { Services::Register<TReportViewer>(this); }
    ~FakeReportViewer() override { Services::Register<TReportViewer>(nullptr); }
    void ShowReport(const QString &Html, bool) override { Shown << Html; }
    QStringList Shown;
};
