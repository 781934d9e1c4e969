#pragma once
// The pictures of the main window: a plain picture (background, display, banner)
// and a picture button that shows one entry of the skin's picture lists and reports
// the pointer entering and leaving it. UI thread only.

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace qel {

// A picture that sizes itself to its entry and lets the mouse through to the window
// (the window's drag handles are pictures like this).
class TSkinImage : public QWidget {
  public:
    TSkinImage(QWidget* parent, const char* name, QPoint place, const QString& entry);
    const QString& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
    QString picture_;
};

class TSkinButton : public QAbstractButton {
    Q_OBJECT
  public:
    TSkinButton(QWidget* parent, const char* name, QRect place);

    // Shows the entry; when the skin has no such entry the button keeps its picture.
    void SetPicture(const QString& entry);
    const QString& picture() const { return picture_; }

    // A disabled button is drawn faded unless its disabled look is a picture of its own.
    void SetOwnDisabledLook(bool own) { ownDisabledLook_ = own; }

    // Runs with true when the pointer enters, false when it leaves.
    std::function<void(bool)> onHover;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QPixmap pixmap_;
    QString picture_;
    bool ownDisabledLook_ = false;
};

}  // namespace qel
