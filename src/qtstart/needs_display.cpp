#include "qtstart/needs_display.hpp"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace corvane::qtstart {

namespace {

QtMessageHandler qtHandler = nullptr;
const char* programName = "";
const char* missingReason = "";

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (qtHandler != nullptr) {
            qtHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        }
        return;
    }
    std::fprintf(stderr, "%s: no display could be opened: %s\n(%s)\n", programName, missingReason,
                 message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
    std::_Exit(1);
}

}  // namespace

TNeedsDisplay::TNeedsDisplay(const char* program, const char* reason) {
    programName = program;
    missingReason = reason;
    qtHandler = qInstallMessageHandler(Handler);
}

TNeedsDisplay::~TNeedsDisplay() {
    qInstallMessageHandler(qtHandler);
}

}  // namespace corvane::qtstart
