#pragma once
// What every editor frame is: a panel that shows one connection (or, for
// pins without parameters, one pin's header) and observes it.
//
// The frame shows the pin's name, device and remark and an information text
// (or says that the pin is not part of the project), commits edits of the
// three texts to the header on Enter and when a field is left, fills its
// live values from the connection and applies each value the connection
// announces. Editable settings are bound to numeric fields: the field commits
// to the connection's setter and shows both the value and what became of
// its last change. The frame never talks to the controller itself.

#include "model/Observer.h"
#include "model/ParamTypes.h"
#include "model/VerifiedValue.h"

#include <QWidget>

#include <functional>

class ILink;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TConnection;
class TConnectionHeader;
class TQuorSpinEdit;
class TSettingConnection;
class TUpdateElement;

class TConnectionFrame : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TConnectionFrame(QWidget *parent = nullptr);
  ~TConnectionFrame() override;

  // The link whose OnlineBlocked disables the editable fields; none: never.
  virtual void SetLink(ILink *link) { FLink = link; }

  // IObserver. A subject of another class than the frame's (or none)
  // releases the frame.
  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;

  TConnection *Subject() const { return FSubject; }
  // The project's header of what the frame shows; none outside the project.
  virtual TConnectionHeader *Header() const;
  // Set while the frame itself writes into its controls.
  bool Updating() const { return FUpdating; }

  QLineEdit *NameEdit() const { return FName; }
  QLineEdit *DeviceEdit() const { return FDevice; }
  QPlainTextEdit *RemarkEdit() const { return FRemark; }
  QLabel *InfoLabel() const { return FInfo; }
  // The info tab's error line; none in frames without error flags.
  QLineEdit *ErrorText() const { return FErrorText; }

  static QString NotInProjectText();
  // The words of error flag bits 1 to 4, each after a blank:
  // " CableBreak RangeError".
  static QString ErrorWords(int flags);

protected:
  // Adds the info tab's error line, hidden until there is an error.
  void AddErrorRow();
  // Shows the text in the error line, or hides the line for an empty text.
  void ShowErrorText(const QString &text);

  // Whether the frame shows connections of this class.
  virtual bool Accepts(TConnection *subject) const = 0;
  // Fills the live controls from the subject; runs with Updating set.
  virtual void FillValues() {}
  // One announced value of the subject's channel; runs with Updating set.
  virtual void ApplyElement(const TUpdateElement &element) { Q_UNUSED(element); }
  // A refresh: asks the subject for fresh live values.
  virtual void RequestReads() {}
  // A connection or header notification the frame does not handle itself.
  virtual void OtherChange(const TSubjectChange &change) { Q_UNUSED(change); }

  // Binds another subject (or none) without the class test: for frames whose
  // subject is a header, Subject stays none and Header gives it.
  void Bind(TConnection *subject);
  void ShowHeader();
  void Refill();
  bool OnlineBlocked() const;

  // The tab "Real data" below the name and info tabs, made on first use;
  // its page takes the frame's live controls.
  QFormLayout *RealDataLayout();
  // A read-only, right-aligned number without spin buttons.
  TQuorSpinEdit *AddDisplayField(QFormLayout *layout, const QString &label, const QString &unit = QString(),
                                 QLabel **labelOut = nullptr);

  // An editable setting of the subject: the field commits to set on Enter,
  // on a spin step and when it is left after an edit; values and records
  // announced with kind reach it.
  void BindSetting(TQuorSpinEdit *field, TParamTypes kind, std::function<int()> get,
                   std::function<void(int)> set);

  QTabWidget *NamePage() const { return FNamePage; }
  // The layout of the richer editors: name and info side by side, the
  // parameter page over the full width, the live values below on the left.
  void ArrangeAsEditor(QWidget *parameterPage);
  QTabWidget *InfoTab() const { return FInfoTab; }
  // None until RealDataLayout made it.
  QTabWidget *RealDataTab() const { return FRealDataTab; }
  // The rows of the name tab: name, device, remark.
  QFormLayout *NameLayout() const;
  ILink *Link() const { return FLink; }
  bool IsOffline() const;
  // Runs at the end of every header display, with Updating set; header is
  // none when the frame shows nothing of the project.
  virtual void HeaderShown(TConnectionHeader *header) { Q_UNUSED(header); }

  struct TUpdatingScope {
    explicit TUpdatingScope(TConnectionFrame &frame)
      : Frame(frame)
      , Was(frame.FUpdating)
    {
      frame.FUpdating = true;
    }
    ~TUpdatingScope() { Frame.FUpdating = Was; }
    TConnectionFrame &Frame;
    bool Was;
  };

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TSettingBinding {
    TQuorSpinEdit *Field;
    TParamTypes Kind;
    std::function<int()> Get;
    std::function<void(int)> Set;
  };

  void CommitText(QObject *field);
  void CommitSetting(const TSettingBinding &binding);
  void ShowSettings();
  TSettingConnection *SettingSubject() const;

  TConnection *FSubject = nullptr;
  ILink *FLink = nullptr;
  bool FUpdating = false;
  QList<TSettingBinding> FSettings;

  QTabWidget *FNamePage = nullptr;
  QLabel *FNameLbl = nullptr;
  QLabel *FDeviceLbl = nullptr;
  QLabel *FRemarkLbl = nullptr;
  QLineEdit *FName = nullptr;
  QLineEdit *FDevice = nullptr;
  QPlainTextEdit *FRemark = nullptr;
  QTabWidget *FInfoTab = nullptr;
  QLabel *FInfo = nullptr;
  QLabel *FErrorLabel = nullptr;
  QLineEdit *FErrorText = nullptr;
  QTabWidget *FRealDataTab = nullptr;
  QFormLayout *FRealData = nullptr;
};
