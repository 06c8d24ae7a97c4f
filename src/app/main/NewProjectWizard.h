#pragma once
// The wizard that settles which controller a new project is for: taken
// from the attached controller or chosen from the catalogue, then title
// and description, then a summary. Created once and reused; every showing
// starts again at the welcome page with empty fields.

#include "app/GTForm.h"

#include <QTimer>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCommunication;
class TConfiguration;
class TProjectPropertiesFrame;
class TZEMOInfo;

class TNewProjectWizard : public TGTDialog {
  Q_OBJECT
public:
  enum TPage { PageWelcome, PageAutomatic, PageManuel, PageProperties, PageFinished, PageCount };

  TNewProjectWizard(TCommunication &engine, TConfiguration &configuration, QWidget *parent = nullptr);
  ~TNewProjectWizard() override;

  // The result after OK.
  TZEMOInfo &ZEMOInfo() const { return *FInfo; }
  QString ProjectName() const;
  QString ProjectDescription() const;

  // Navigation as the buttons do it.
  TPage ActivePage() const { return FPage; }
  void GoNext();
  void GoBack();
  bool PageEnabled(TPage page) const { return FEnabled[page]; }

  // The catalogue's extensions for a series (sorted names).
  static QStringList ExtensionNames(TConfiguration &configuration, const QString &series);
  // Which extensions stay selectable with these checked (series rules).
  static QStringList DisabledExtensions(const QString &series, const QStringList &names, const QStringList &checked);

  QRadioButton *AutomaticItem() const { return FAutomatic; }
  QRadioButton *ManualItem() const { return FManual; }
  QComboBox *SeriesCombo() const { return FSeriesCombo; }
  QListWidget *ExtensionsList() const { return FExtensionsList; }
  QLabel *ConfLbl() const { return FConfLbl; }
  QLabel *SummaryLbl() const { return FSummaryLbl; }
  QProgressBar *WaitingBar() const { return FWaitingBar; }
  QPushButton *NextButton() const { return FNext; }
  QPushButton *BackButton() const { return FBack; }
  QPushButton *FinishButton() const { return FFinish; }
  QPushButton *HelpButton() const { return FHelp; }
  TProjectPropertiesFrame *Properties() const { return FProperties; }
  QTimer &AutomaticDetectionPossible() { return FDetectionPossible; }
  QTimer &CheckAutomation() { return FCheckAutomation; }

  // One evaluation of the detection-possible rule (the timer's tick).
  void EvaluateDetectionPossible();
  // One tick of the detection check.
  void CheckAutomationTick();

  void LanguageChange() override;

signals:
  // The Help button was pressed: the wizard's page of the manual is wanted.
  void HelpRequested();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void BuildPages();
  void EnterPage(TPage page);
  void LeavePage(TPage page);
  void ShowPage(TPage page);
  void UpdateButtons();
  void UpdateRoute();
  void SelectRoute(bool automatic);
  void FillExtensions();
  void ApplyCombinationRules();
  QStringList CheckedExtensions() const;

  TCommunication &FEngine;
  TConfiguration &FConfiguration;
  std::unique_ptr<TZEMOInfo> FInfo;
  TPage FPage = PageWelcome;
  bool FEnabled[PageCount] = {true, true, false, true, true};
  bool FApplyingRules = false;

  QListWidget *FRoute;
  QLabel *FTitle;
  QLabel *FSubtitle;
  QStackedWidget *FStack;
  QRadioButton *FAutomatic;
  QRadioButton *FManual;
  QLabel *FConfLbl;
  QProgressBar *FWaitingBar;
  QComboBox *FSeriesCombo;
  QListWidget *FExtensionsList;
  TProjectPropertiesFrame *FProperties;
  QLabel *FSummaryLbl;
  QPushButton *FToStart;
  QPushButton *FToLast;
  QPushButton *FBack;
  QPushButton *FNext;
  QPushButton *FFinish;
  QPushButton *FCancel;
  QPushButton *FHelp;
  QTimer FDetectionPossible;
  QTimer FCheckAutomation;
};
