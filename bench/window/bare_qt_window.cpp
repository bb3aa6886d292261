// The least a Qt program can do to show a window like Talvane's: a window of
// the main form's client size titled "Talvane bare window" and, on a click
// into it, Qt's own message box. Timed against Talvane's Qt window by
// scripts/window-bench.
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        QMessageBox::information(this, QStringLiteral("Talvane"), QStringLiteral("File edit is successful."));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Talvane bare window"));
    window.setFixedSize(421, 260);  // 6315 x 3900 twips
    window.show();
    return QApplication::exec();
}
