#pragma once

#include <QString>
#include <QStringList>

#include "handover/companion_port.hpp"

class QWidget;

namespace corvane::gui {

// The companion port of the desktop: a running companion listens on the local socket
// "TZRMainForm", where Qt puts a server that listens on that bare name or in the user's runtime
// folder; the message goes there as one frame and the port does not wait for an answer. The
// question and reports go through the dialog seam, and the companion is started as a detached
// process.
class LocalCompanionPort : public TCompanionPort {
  public:
    explicit LocalCompanionPort(QWidget* dialogParent = nullptr) : dialogParent_(dialogParent) {}

    // The server names tried in turn: the bare name (which Qt resolves to its temporary folder, as a
    // Qt companion listening on "TZRMainForm" does), then $XDG_RUNTIME_DIR/TZRMainForm.
    static QStringList ListenerNames();

    bool PostMessage(const TZRMessageFrame& frame) override;
    bool AskToStart(std::string_view question) override;
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override;
    void Report(std::string_view message) override;

    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Every wait of PostMessage is bounded by these.
    static constexpr int kConnectTimeoutMs = 500;
    static constexpr int kWriteTimeoutMs = 1000;

  private:
    QWidget* dialogParent_;
};

}  // namespace corvane::gui
