#pragma once
// The program's shortcut on the user's desktop. On Windows that would be a
// shell link; on the desktops of Linux and the BSDs it is a desktop entry
// file: one in the desktop folder (what the user sees on the desktop) and
// one in the applications folder (what menus and launchers list).
//
// The folders come from the XDG base directory rules: the desktop folder is
// XDG_DESKTOP_DIR of user-dirs.dirs (or $HOME/Desktop), the applications
// folder is $XDG_DATA_HOME/applications (or $HOME/.local/share/applications).

#include <QString>

struct TShortcutTarget {
  QString Program;  // absolute path of the program file
  QString Icon;     // absolute path of its icon; may be empty
  QString Name;     // what the shortcut is called ("QUOR ZEMO VT")
  QString Comment;  // the tool tip of the entry
};

class TDesktopShortcut {
public:
  // The file name of the entry in both folders.
  static inline const QString EntryFileName = QStringLiteral("quor-zemovt.desktop");

  // Folders from the environment as it is now.
  TDesktopShortcut();
  // Fixed folders (tests, portable installs).
  TDesktopShortcut(const QString &desktopDir, const QString &applicationsDir);

  QString DesktopFile() const;
  QString ApplicationsFile() const;

  // The desktop entry exists.
  bool Exists() const;
  // Writes both entries (replacing older ones) and marks them executable,
  // which desktops require before they start a file from the desktop folder;
  // false when a file could not be written.
  bool Create(const TShortcutTarget &target) const;
  // Removes both entries; true when none is left.
  bool Remove() const;

  // The text of the entry. Values are escaped as the desktop entry format
  // wants them, so a path with blanks or quotes starts the right program.
  static QByteArray EntryText(const TShortcutTarget &target);

  // XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop.
  static QString XdgDesktopDir();
  static QString XdgApplicationsDir();

private:
  QString FDesktopDir;
  QString FApplicationsDir;
};
