#include "gui/local_companion_port.hpp"

#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"

namespace corvane::gui {

QStringList LocalCompanionPort::ListenerNames() {
    const QString name = ToQString(ZRListenerName);
    QStringList names{name};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) names << runtime + QLatin1Char('/') + name;
    return names;
}

namespace {

// Writes one frame to the server `name`; false when nobody listens there.
bool PostTo(const QString& name, const TZRMessageFrame& frame) {
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (!socket.waitForConnected(LocalCompanionPort::kConnectTimeoutMs)) return false;
    const auto bytes = EncodeZRFrame(frame);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    const bool written =
        socket.waitForBytesWritten(LocalCompanionPort::kWriteTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(LocalCompanionPort::kWriteTimeoutMs);
    return written;
}

}  // namespace

bool LocalCompanionPort::PostMessage(const TZRMessageFrame& frame) {
    // One companion takes the message: the first place where one listens.
    for (const QString& name : ListenerNames())
        if (PostTo(name, frame)) return true;
    return false;
}

bool LocalCompanionPort::AskToStart(std::string_view question) {
    return DialogSeam::Ask(dialogParent_, ToQString(question), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No, QMessageBox::NoIcon) == QMessageBox::Yes;
}

bool LocalCompanionPort::StartDetached(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << ToQString(argument);
    return QProcess::startDetached(ToQString(program), list);
}

void LocalCompanionPort::Report(std::string_view message) {
    DialogSeam::Message(dialogParent_, ToQString(message), QMessageBox::Warning);
}

}  // namespace corvane::gui
