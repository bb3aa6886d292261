// The edit dialogs' progress bars while an edit holds the thread.
#pragma once

#include <QElapsedTimer>
#include <cstdint>

#include "core/edit_outcome.h"

class QProgressBar;

namespace talvane::ui {

// Puts an edit's running figure on a progress bar. The edit holds the thread,
// so the bar is repainted from here: once the first repaint interval has
// passed, and then at most once every interval, with the latest value; a run
// that was painted ends with its last value painted. A run shorter than one
// interval is not painted while it runs: the bar takes the last value and
// shows it when the event loop next runs. A value beyond the bar's range
// shows as its maximum.
class ProgressBarSink final : public ProgressSink {
public:
    static constexpr qint64 kRepaintInterval = 16;  // milliseconds

    // With paint false the bar is never repainted while the edit runs (for
    // timings).
    explicit ProgressBarSink(QProgressBar& bar, bool paint = true);

    void report(std::uint32_t value) override;
    // Call when the edit has returned.
    void finish();

private:
    void setValueUnpainted(int value);
    void show(int value);

    QProgressBar& bar_;
    bool paint_;
    bool painted_ = false;
    QElapsedTimer sincePaint_;
    int last_;
};

}  // namespace talvane::ui
