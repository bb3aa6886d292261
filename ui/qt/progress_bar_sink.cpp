#include "ui/qt/progress_bar_sink.h"

#include <QProgressBar>
#include <algorithm>

namespace talvane::ui {

ProgressBarSink::ProgressBarSink(QProgressBar& bar, bool paint) : bar_(bar), paint_(paint), last_(bar.value()) {
    sincePaint_.start();
}

void ProgressBarSink::report(std::uint32_t value) {
    last_ = static_cast<int>(std::clamp<std::int64_t>(value, bar_.minimum(), bar_.maximum()));
    if (paint_ && sincePaint_.elapsed() >= kRepaintInterval) {
        show(last_);
    }
}

void ProgressBarSink::finish() {
    if (painted_) {
        // A run long enough to be watched ends with its last value on screen.
        show(last_);
        return;
    }
    // A run quicker than one repaint interval: painting it would only delay
    // the result. The bar takes the value and is painted with it when the
    // event loop next runs, if the dialog is still open.
    setValueUnpainted(last_);
}

void ProgressBarSink::setValueUnpainted(int value) {
    // The bar would repaint itself at once for some values; its painting is
    // left to this sink and to the event loop.
    bar_.setUpdatesEnabled(false);
    bar_.setValue(value);
    bar_.setUpdatesEnabled(true);
}

void ProgressBarSink::show(int value) {
    setValueUnpainted(value);
    if (paint_) {
        bar_.repaint();
        painted_ = true;
        sincePaint_.restart();
    }
}

}  // namespace talvane::ui
