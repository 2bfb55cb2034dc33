#pragma once

class AppError;

// How the layers below the windows tell the user something: the program registers a message box; tests
// register an answer of their own.
class TPrompt
{
public:
    static constexpr const char *ServiceName = "message window";
    virtual ~TPrompt() = default;
    // Shows the error's numbered text and its underlying message.
    virtual void ShowError(const AppError &error) = 0;
};

// Shows the error through the registered prompt; without one it goes to the log as a critical message.
void ShowError(const AppError &error);
