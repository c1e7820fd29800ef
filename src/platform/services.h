// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the desktop beyond its own controls: message boxes, the beep,
// simulated key strokes, letting pending events run, ending the program, the screen's size and
// the running executable. The Qt implementation serves the program; tests bring their own.

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace tellurin {

enum class Buttons { Ok, YesNoCancel };
enum class Icon { None, Information, Question };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

class Services {
public:
    virtual ~Services() = default;
    // Modal: returns once the box is closed. Closing the box answers Cancel (Ok for an Ok box).
    virtual Answer messageBox(const MessageRequest& request) = 0;
    virtual void beep() = 0;
    // Queues one key stroke (press and release) to the active window and returns at once.
    virtual void postKey(int qtKey) = 0;
    virtual void processEvents() = 0;
    // Ends the program at once: every window closes, nothing is asked.
    virtual void endProgram() = 0;
    // Screen size in twips.
    virtual QSize screenSize() = 0;
    // Full path of the running executable, in the platform's own notation.
    virtual QString executablePath() = 0;
};

class QtServices : public Services {
public:
    // Asked before the program ends; false keeps it running (a window with unsaved changes
    // whose user chose Cancel).
    std::function<bool()> mayEnd;

    Answer messageBox(const MessageRequest& request) override;
    void beep() override;
    void postKey(int qtKey) override;
    void processEvents() override;
    void endProgram() override;
    QSize screenSize() override;
    QString executablePath() override;
};

} // namespace tellurin
