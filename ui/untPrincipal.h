#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

class QSessionManager;

namespace qel {

// The main window. It never talks to the engine; its close runs the ordered
// shut-down (save, stop, four one-second ticks while events are still handled).
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);

    // Close handlers.
    bool FormCloseQuery();
    void FormClose();
    int ExecQueryEndSession();

    QLabel* lblStatus() const { return lblStatus_; }
    QTimer* tmrOneSec() const { return tmrOneSec_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void tmrOneSecTimer();
    void commitDataRequest(QSessionManager& manager);

private:
    QLabel* lblStatus_;
    QTimer* tmrOneSec_;
};

}  // namespace qel
