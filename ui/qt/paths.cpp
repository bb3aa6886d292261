/*
 * Converts between Qt strings and file system paths, turns file types into dialog filters, and
 * maps a Windows path to an existing one on this machine. LegacyRoots holds the roots to search:
 * the current drive on Windows, elsewhere Wine's drive C if that folder exists. startFolder()
 * passes its folder through locateWindowsPath() and lets SavedGameFinder choose from the result,
 * falling back to the home folder.
 */
#include "ui/qt/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace talvane::ui {

std::filesystem::path toFsPath(const QString& name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QString fromFsPath(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

QStringList nameFilters(std::span<const FileFilter> filters) {
    QStringList names;
    for (const FileFilter& filter : filters) {
        const QString label = qs(filter.label).trimmed();
        const QString pattern = qs(filter.pattern).trimmed();
        // The dialog reads the patterns from the brackets that end a label;
        // several patterns are separated by ";" in a file type, by spaces here.
        const QString patterns = QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString brackets = QLatin1Char('(') + patterns + QLatin1Char(')');
        // A label that already ends in these very brackets is kept, so they are not doubled. The
        // label "Games" with the pattern "*.a;*.b" gives "Games (*.a *.b)".
        names << (label.endsWith(brackets) ? label : label + QLatin1Char(' ') + brackets);
    }
    return names;
}

LegacyRoots LegacyRoots::ofThisSystem() {
    LegacyRoots roots;
    roots.savedGames = FinderEnvironment::ofThisProcess();
#ifdef Q_OS_WIN
    roots.currentDrive = QStorageInfo(QDir::currentPath()).rootPath();
#else
    const QString driveC = QDir::homePath() + QStringLiteral("/.wine/drive_c");
    if (QFileInfo(driveC).isDir()) {
        roots.wineDriveC = driveC;
    }
#endif
    return roots;
}

QString locateWindowsPath(const QString& windowsPath, const LegacyRoots& roots) {
    // The slash after the colon is required: "C:x" does not match and stays whole in rest, with no
    // drive.
    static const QRegularExpression drivePrefix(QStringLiteral("^([A-Za-z]):[\\\\/]"));
    QString rest = windowsPath;
    QChar drive;  // null: the current drive
    if (const auto match = drivePrefix.match(windowsPath); match.hasMatch()) {
        drive = match.captured(1).at(0).toUpper();
        rest = windowsPath.mid(match.capturedLength());
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QDir::filePath() returns an absolute name unchanged, so a slash left in front would make it
    // ignore the root.
    while (rest.startsWith(QLatin1Char('/'))) {
        rest.remove(0, 1);
    }

    QStringList candidates;
    if (!roots.currentDrive.isEmpty()) {
        // With the current drive "C:/", "\Games\a" becomes "C:/Games/a", while "d:\Games\a"
        // becomes "D:/Games/a".
        const QString root = drive.isNull() ? roots.currentDrive : QString(drive) + QStringLiteral(":/");
        candidates << QDir(root).filePath(rest);
    }
    // Wine's folder stands for drive C alone: a path on another drive gets no candidate here.
    if (!roots.wineDriveC.isEmpty() && (drive.isNull() || drive == QLatin1Char('C'))) {
        candidates << QDir(roots.wineDriveC).filePath(rest);
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

QString startFolder(const QString& windowsFolder, const LegacyRoots& roots, const QString& home) {
    const QString fixed = locateWindowsPath(windowsFolder, roots);
    const auto start = SavedGameFinder::dialogStartFolder(fixed.isEmpty() ? std::filesystem::path() : toFsPath(fixed),
                                                          roots.savedGames);
    return start ? fromFsPath(*start) : home;
}

}  // namespace talvane::ui
