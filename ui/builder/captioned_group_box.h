#pragma once

// The group box of the dialog templates: a thin frame whose top line runs
// through the middle of its caption, as the platform draws it.
//
// Only the frame and the caption are drawn; inside them the box shows the
// window's ground. During a run the labels, lists and bars over the main
// window's box change at every frame, and each change repaints the box
// beneath them: drawing its frame and laying out its caption again for a
// part that shows neither costs more than the label itself. A repaint
// that stays inside the frame, below the caption, draws nothing.

#include <QFont>
#include <QGroupBox>
#include <QMargins>
#include <QString>
#include <optional>

namespace varnel::ui {

class CaptionedGroupBox final : public QGroupBox {
  Q_OBJECT

 public:
  CaptionedGroupBox(const QString& title, QWidget* parent);

  // The inside of the frame below the caption, as margins from the box's
  // edges.
  QMargins InsideMargins() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The margins, kept for the caption, font and style they were found for.
  struct Kept {
    QString title;
    QFont font;
    const QStyle* style = nullptr;
    QMargins inside;
  };
  mutable std::optional<Kept> kept_;
};

}  // namespace varnel::ui
