// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services as tests see them: every request is recorded, message boxes are answered
// from a queue (Ok, or Cancel for a Yes/No/Cancel box, when it is empty), and the screen and the
// executable are whatever the test sets.

#include "platform/services.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace tellurin {

class RecordingServices : public Services {
public:
    Answer messageBox(const MessageRequest& request) override {
        messages.push_back(request);
        if (whileOpen)
            whileOpen(request);
        if (answers.empty())
            return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }
    void postKey(int qtKey) override { postedKeys.push_back(qtKey); }
    void processEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void endProgram() override { ++endRequests; }
    QSize screenSize() override { return screen; }
    QString executablePath() override { return executable; }

    std::vector<MessageRequest> messages;
    std::deque<Answer> answers;
    // Runs while a message box is "open", to test what happens inside the modal loop.
    std::function<void(const MessageRequest&)> whileOpen;
    std::vector<int> postedKeys;
    int beeps = 0;
    int endRequests = 0;
    QSize screen{15360, 11520};
    QString executable = QStringLiteral("/opt/tellurin/tellurin");
};

} // namespace tellurin
