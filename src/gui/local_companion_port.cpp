#include "gui/local_companion_port.hpp"

#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"

namespace corvane::gui {

QString TLocalCompanionPort::ListenerPath() {
    const QString name = ToQString(ZRListenerName);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder Qt places a bare name in its temporary folder.
    return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
}

bool TLocalCompanionPort::PostMessage(const TZRMessageFrame& frame) {
    QLocalSocket socket;
    socket.connectToServer(ListenerPath(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    const auto bytes = EncodeZRFrame(frame);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    const bool written = socket.waitForBytesWritten(kWriteTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteTimeoutMs);
    return written;
}

bool TLocalCompanionPort::AskToStart(std::string_view question) {
    return DialogSeam::Ask(dialogParent_, ToQString(question), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No, QMessageBox::NoIcon) == QMessageBox::Yes;
}

void TLocalCompanionPort::StartDetached(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << ToQString(argument);
    // The outcome is not reported: a companion that does not start only leaves the file behind.
    QProcess::startDetached(ToQString(program), list);
}

}  // namespace corvane::gui
