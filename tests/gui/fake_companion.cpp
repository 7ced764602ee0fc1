// A stand-in for the companion ephemeris program, for tests and demonstrations (not installed).
//
//   fake_companion --listen INSTALLATION_DIR RECORD_DIR [--count N]
//       listens where a running companion listens (the local socket "TZRMainForm" in the user's
//       runtime folder, readable by the user only), prints "listening" when ready, and for each
//       message appends "message <number> <wParam> <lParam>" to RECORD_DIR/messages.txt and copies
//       the hand-over file it then reads, INSTALLATION_DIR/Temporary/temp.zrx, to
//       RECORD_DIR/document-<n>.zrx (n from 1). Ends after N messages when --count is given.
//   fake_companion --record FILE [ARGUMENT ...]
//       stands in as the started program: writes its arguments, one per line, to FILE and ends.
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>
#include <span>

#include "handover/companion_port.hpp"

namespace {

int Record(const QStringList& arguments) {
    QFile file(arguments.value(2));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream out(&file);
    for (qsizetype i = 3; i < arguments.size(); ++i) out << arguments[i] << '\n';
    return 0;
}

void Append(const QString& path, const QString& line) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) QTextStream(&file) << line << '\n';
}

int Listen(QCoreApplication& app, const QStringList& arguments) {
    const QString installation = arguments.value(2);
    const QString records = arguments.value(3);
    const int count = arguments.value(4) == QLatin1String("--count") ? arguments.value(5).toInt() : -1;
    const QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                         QLatin1Char('/') +
                         QString::fromLatin1(corvane::ZRListenerName.data(),
                                             static_cast<qsizetype>(corvane::ZRListenerName.size()));
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        std::fprintf(stderr, "cannot listen on %s: %s\n", qPrintable(path), qPrintable(server.errorString()));
        return 1;
    }
    int received = 0;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                while (socket->bytesAvailable() >= static_cast<qint64>(corvane::ZRFrameSize)) {
                    const QByteArray bytes = socket->read(static_cast<qint64>(corvane::ZRFrameSize));
                    const auto frame = corvane::DecodeZRFrame(
                        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())));
                    const QString line = frame ? QStringLiteral("message %1 %2 %3")
                                                     .arg(frame->Msg)
                                                     .arg(frame->WParam)
                                                     .arg(frame->LParam)
                                               : QStringLiteral("unreadable frame");
                    ++received;
                    QFile::copy(installation + QStringLiteral("/Temporary/temp.zrx"),
                                records + QStringLiteral("/document-%1.zrx").arg(received));
                    Append(records + QStringLiteral("/messages.txt"), line);
                    std::printf("%s\n", qPrintable(line));
                    std::fflush(stdout);
                    if (count > 0 && received >= count) app.quit();
                }
            });
        }
    });
    std::printf("listening %s\n", qPrintable(path));
    std::fflush(stdout);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--record") && arguments.size() >= 3) return Record(arguments);
    if (arguments.value(1) == QLatin1String("--listen") && arguments.size() >= 4)
        return Listen(app, arguments);
    std::fprintf(stderr,
                 "usage: fake_companion --listen INSTALLATION_DIR RECORD_DIR [--count N]\n"
                 "       fake_companion --record FILE [ARGUMENT ...]\n");
    return 2;
}
