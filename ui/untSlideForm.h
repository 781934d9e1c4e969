#pragma once
#include <QWidget>

namespace qel {

// A borderless side panel with one button, created at start-up and never shown; it
// carries no function. UI thread only.
class TfrmSlideFormLeft : public QWidget {
  public:
    explicit TfrmSlideFormLeft(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace qel
