#pragma once
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qel::test {

// Answers the program's modal boxes and dialogs as a user would: each modal
// window that opens is recorded and handled by the next queued action, or
// accepted with its default button when none is queued.
class ModalDriver : public QObject {
  public:
    ModalDriver();

    using Action = std::function<void(QWidget* modal)>;
    void Queue(Action action) { actions_.push_back(std::move(action)); }

    // The texts of the message boxes seen so far, line breaks as "\n".
    const std::vector<std::string>& BoxTexts() const { return boxTexts_; }
    const std::vector<std::string>& Captions() const { return captions_; }
    int ModalsSeen() const { return seen_; }

    // Actions for the choice dialog.
    static Action ChooseItem(int index);
    static Action CloseWindow();

  private:
    void Poll();

    QTimer timer_;
    std::deque<Action> actions_;
    std::vector<std::string> boxTexts_;
    std::vector<std::string> captions_;
    int seen_ = 0;
};

// Catalogue texts carry carriage returns; a box shows them as line breaks.
std::string AsShown(std::string text);

}  // namespace qel::test
