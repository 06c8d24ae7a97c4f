#pragma once
// The controller's text menu for people. Every byte on the line that is not
// part of a framed request ends up here as a keystroke.
//
// Logged out, the menu echoes "*" for each key and opens on an access code.
// Logged in, it shows the main menu (with "ZEMO" on its third row), seven
// submenus with lists and parameter editors, the EEPROM save ("S", "S") and
// the restart (Ctrl-R); any other key redraws the screen. DEL keys count as a
// run: the fourth logs out at once without a word, the fifth shows
// "LOGGED OUT!" (a tool's quick logout sends four, its ordinary one five).
// While logged out, the star of a key that may begin a transfer code is held
// back until the next key shows it does not; a completed code draws none.

#include "SimMenuHost.h"
#include "SimMenuPages.h"
#include "SimScreen.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

class TSimMenu : public QObject {
  Q_OBJECT
public:
  enum TScreenKind : quint8 { msLoggedOut, msMain, msSaveConfirm, msSaving, msList, msView, msEditor };

  // The codes that open the menu: the tool's login and service codes and the
  // codes the terminal program's buttons type.
  static const QList<QByteArray> &accessCodes();
  // The codes that start a transfer while logged out ("222" sends the
  // parameter text, "333" takes it, "666" takes a binary image). Their keys
  // draw no star: a star is what acknowledges an uploaded line.
  static const QList<QByteArray> &transferCodes();

  explicit TSimMenu(ISimMenuHost *host = nullptr, QObject *parent = nullptr);

  // Every key received so far (bounded: the oldest keys go first).
  QByteArray keys() const { return m_keys; }
  void clearKeys() { m_keys.clear(); }

  TScreenKind screenKind() const { return m_screen; }
  bool loggedIn() const { return m_screen != msLoggedOut; }
  // The last screen drawn.
  const TSimScreen &lastScreen() const { return m_last; }

  // Keys in `keys` are swallowed from now on, as if lost on the line (tests).
  void setIgnoredKeys(const QByteArray &keys) { m_ignored = keys; }

  // Back to logged out without a word, dropping the rest of the keys being
  // handled (the controller restarts).
  void reset();

public slots:
  virtual void keystrokes(const QByteArray &bytes);

signals:
  // Screen output of the menu, for the line.
  void output(const QByteArray &bytes);
  // A transfer code was typed while logged out.
  void transferCode(const QByteArray &code);

private:
  void key(char c);
  void deleteKey();
  void loggedOutKey(char c);
  void mainKey(char c);
  void listKey(char c);
  void viewKey(char c);
  void editorKey(char c);
  void logout(bool showScreen);
  void startSave();
  void finishSave(int generation);

  void show(const TSimScreen &screen);
  void redraw();
  TSimScreen mainScreen() const;
  TSimScreen listScreen() const;
  TSimScreen viewScreen() const;
  TSimScreen editorScreen() const;

  quint16 word(int address) const;
  int fieldValue(const TSimEditField &field) const;
  void setFieldValue(const TSimEditField &field, int value);
  QString localKey(const TSimEditField &field) const;
  QPair<int, int> group(int item) const;

  ISimMenuHost *m_host;
  TScreenKind m_screen = msLoggedOut;
  const TSimMenuPage *m_page = nullptr;
  int m_item = 1;
  int m_editorPage = 0;
  int m_editorRow = 0;
  QString m_status;
  int m_delRun = 0;
  int m_saveGeneration = 0;
  bool m_dropRest = false;
  QByteArray m_typed;   // logged out: the last keys, for the access codes
  int m_heldStars = 0;  // logged out: stars of keys that may still begin a transfer code
  QByteArray m_held;    // keys that arrived while the EEPROM was written
  QByteArray m_ignored;
  QByteArray m_keys;
  QHash<QString, int> m_local;
  TSimScreen m_last;
};
