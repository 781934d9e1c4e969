#pragma once
#include <QApplication>

namespace qel {

// The application object. Exceptions that reach the event loop are shown as
// message 1001 and the program goes on.
class QelApplication : public QApplication {
    Q_OBJECT
  public:
    QelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The application's name, organisation and desktop file name, by which the desktop
// knows the program's windows.
void SetDesktopIdentity();

// Shows message 1001 with the exception's text.
void TrataExceptionGeral(const std::string& message);

}  // namespace qel
