#pragma once
// The base of the program's windows: translated when created, translated
// again when the language changes.
//
// How a window's texts are translated. A window sets its texts in English,
// marked for the catalogue with QT_TR_NOOP (or tr() where a text is
// composed at run time), and calls TranslateForm() at the end of its
// constructor. TranslateForm walks the window and every object it owns
// (Qt's parent/child tree: widgets, actions, menus) and translates the text
// properties of each: window titles, label and button texts, group box and
// menu titles, tool tips, status tips, "What's this" texts, place-holder
// texts, the items of non-editable combo boxes and the tab texts of tab
// widgets. The text of edit fields is never touched: it is what the user
// typed.
//
// The English text of each property is kept on the object itself (dynamic
// properties, so it lives and dies with it), together with the translation
// last set. On a language change every window receives QEvent::LanguageChange
// and runs LanguageChange(), which translates again from the kept English.
// A property whose value differs from the translation last set was changed
// by code since; its new value becomes the English text from then on (a
// text composed at run time is then simply not found in the catalogue and
// stays; windows that compose texts refresh them in LanguageChange or in
// the OnLanguageChange handler). A text first seen in another language than
// English (set with tr() while German was spoken) is taken back to its
// English source through the catalogue, so that it can switch back.
//
// NeverTranslate marks objects whose texts hold user or controller data (a
// pin name, a device name): they are left as they are in every language.
//
// A window class derives from TGTFormOf<QWidget>, TGTFormOf<QDialog> or
// TGTFormOf<QMainWindow> (the aliases below); the frames that live inside
// windows may use TGTFormOf<QFrame>.

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>

class TGTFormCore {
public:
  using TLanguageChangeHandler = std::function<void(QWidget *sender)>;

  virtual ~TGTFormCore() = default;

  // Translates the window again and then raises OnLanguageChange.
  // Descendants that compose texts at run time override it (calling this
  // one) or set the handler.
  virtual void LanguageChange();
  void SetOnLanguageChange(TLanguageChangeHandler handler) { FOnLanguageChange = std::move(handler); }

  QWidget *FormWidget() const { return FSelf; }

  // The translation machinery, usable on any object tree. context: where
  // the catalogue may hold texts of this window apart (usually its class
  // name); texts without context are found as well.
  static void TranslateComponents(QObject *root, const QByteArray &context);
  static void NeverTranslate(QObject *object, bool withOwnedObjects = false);
  static bool IsNeverTranslated(const QObject *object);
  // The English text kept for a property; the current value when the
  // property was never translated.
  static QString UntranslatedText(const QObject *object, const char *property);

  // How a text shown in the current language finds its English source: a
  // window that set tr() texts in its constructor or later shows them
  // translated already, and only the source can be translated again. Set
  // by the language switch; none while English is spoken.
  // owner: who set it, so that only it can take it away again.
  using TSourceLookup = std::function<QString(const QString &shown)>;
  static void SetSourceLookup(const void *owner, TSourceLookup lookup);
  static void ClearSourceLookup(const void *owner);

protected:
  explicit TGTFormCore(QWidget *self) : FSelf(self) {}
  // Call at the end of the most derived constructor, when all components
  // exist (a base class constructor cannot see them yet).
  void TranslateForm();

private:
  QWidget *FSelf;
  TLanguageChangeHandler FOnLanguageChange;
};

template <class TBase>
class TGTFormOf : public TBase, public TGTFormCore {
public:
  explicit TGTFormOf(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
    : TBase(parent, flags)
    , TGTFormCore(this)
  {
  }

  // Closes the child window the form stands in (the form alone when it is
  // a window of its own), as the form's own Close button should.
  void CloseHostWindow()
  {
    if (auto *frame = qobject_cast<QMdiSubWindow *>(this->parentWidget()))
      frame->close();
    else
      this->close();
  }

protected:
  void changeEvent(QEvent *event) override
  {
    if (event->type() == QEvent::LanguageChange)
      LanguageChange();
    TBase::changeEvent(event);
  }
};

using TGTForm = TGTFormOf<QWidget>;
using TGTDialog = TGTFormOf<QDialog>;
using TGTMainWindow = TGTFormOf<QMainWindow>;
using TGTFrame = TGTFormOf<QFrame>;
