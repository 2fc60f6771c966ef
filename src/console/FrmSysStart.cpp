// The console window's own routines: the load sequence, resize and unload,
// the toolbar and menu events. The list, the rules and the workflow are parts
// of their own; this file wires the window's events to them.
//
// Every routine that touches a control does nothing while no view is attached.
#include <modora/console/FrmSysStart.h>

#include <modora/console/CalendarQueries.h>
#include <modora/console/CancelRules.h>
#include <modora/console/ChangeRecord.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/StartDateSql.h>
#include <modora/console/StartRules.h>
#include <modora/console/SubsystemList.h>
#include <modora/console/Workflow.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/host/FormLayout.h>

#include "console/Db.h"
#include "console/Messages.h"

namespace modora::console {

using entry::CurrentSession;

namespace {

const QString kLayoutName = QStringLiteral("Ledra.AA.Modora.FrmSysStart");
const QString kHelpTopic = QStringLiteral("Ua_Account_sub");
const QString kFontName = QStringLiteral("Tahoma");
// The one toolbar key after which Tlb_ButtonClick reloads the list.
const QString kSaveKey = QStringLiteral("SaveRs");

// The toolbar's image list: key and bitmap resource, in this order.
struct Image {
  const char* key;
  int resource;
};
// LoadRes keeps only these keys, in this order, as the toolbar's image keys.
constexpr Image kImages[] = {{"SaveRs", 111},   {"pNew", 119},  {"Exit", 120}, {"First", 133},
                             {"Previous", 131}, {"Next", 132},  {"Last", 134}, {"Refresh", 204},
                             {"Help", 107},     {"NodeP", 132}, {"NodeL", 134}};

// The toolbar Tlb: key, style, the caption's message key (none for a
// separator; the caption is also the tooltip), visibility.
struct Button {
  const char* key;
  IToolbar::Style style;
  const char* caption;
  bool visible;
};
// Save and the first separator are added hidden. InitToolBar gives each button an image key equal
// to its own key.
constexpr Button kButtons[] = {
    {"SaveRs", IToolbar::Style::Button, "Save", false},
    {"btnSep1", IToolbar::Style::Separator, nullptr, false},
    {"Refresh", IToolbar::Style::Button, "Refresh", true},
    {"btnSep2", IToolbar::Style::Separator, nullptr, true},
    {"Help", IToolbar::Style::Button, "Help", true},
    {"Exit", IToolbar::Style::Button, "Exit", true},
};

// The separator line under the toolbar, in twips.
constexpr int kFrameSepLeft = -20;
constexpr int kFrameSepExtraWidth = 200;
constexpr int kFrameSepHeight = 35;

// One step of a routine under "resume next": a failing step is skipped.
template <class Step>
void ResumeNext(Step&& step) {
  // Every exception is swallowed, not just database errors, so the caller carries on with its next
  // step.
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// Every part after queries_ is handed *queries_, and list_ is also handed *rules_, so those
// objects must exist before the parts that hold references to them.
FrmSysStart::FrmSysStart()
    : queries_(std::make_unique<CalendarQueries>(*this)),
      rules_(std::make_unique<StartRules>(*this, *queries_)),
      cancelRules_(std::make_unique<CancelRules>(*this, *queries_)),
      startDateSql_(std::make_unique<StartDateSql>(*this, *queries_)),
      changeRecord_(std::make_unique<ChangeRecord>(*this)),
      list_(std::make_unique<SubsystemList>(*this, *queries_, *rules_)),
      workflow_(std::make_unique<Workflow>(*this)) {}

FrmSysStart::~FrmSysStart() = default;

// Each step is isolated, so a failed layout or caption step does not stop the list from loading.
void FrmSysStart::Form_Load() {
  if (view_ == nullptr) return;
  entry::Session& s = CurrentSession();
  ResumeNext([&] { InitLayout(); });
  ResumeNext([&] { LoadRes(); });
  ResumeNext([&] { LoadCaptions(); });
  ResumeNext([] { entry::InitColumnDefs(); });
  ResumeNext([&] { InitToolBar(); });
  ResumeNext([&] {
    // Help is wired only in the keyed build and only when the public services object exists.
    if (!db::Older() && s.gPub) s.gPub->HelpX(kHelpTopic, *this, s.gLogin, s.app, false);
  });
  ResumeNext([&] {
    const IToolbar& tlb = view_->Tlb();
    // The separator starts just under the toolbar, so this step must follow InitToolBar. With a
    // toolbar at top 0 and height 420, it sits at top 420, starts 20 twips left of the window and
    // is 200 twips wider than it.
    view_->placeFrameSep(kFrameSepLeft, tlb.top() + tlb.height(),
                         view_->width() + kFrameSepExtraWidth, kFrameSepHeight);
  });
  ResumeNext([] { entry::InitComputerName(); });
  // Stays false if iniAcc_id throws. In that case the list head, the data, the date picker and the
  // checkboxes are all left unset.
  bool known = false;
  ResumeNext([&] { known = list_->iniAcc_id(*view_); });
  if (!known) return;
  ResumeNext([&] { list_->InitListHead(view_->lvw()); });
  ResumeNext([&] { DataRefresh(view_->lvw()); });
  ResumeNext([&] {
    // Without a factory the picker is null. Form_Unload releases it.
    s.gDatePicker =
        s.factory ? s.factory->create<host::IDatePicker>(host::progid::kDatePicker) : nullptr;
  });
  ResumeNext([&] { view_->lvw().setDetailsWithCheckBoxes(); });
}

void FrmSysStart::Form_Resize() {
  entry::Session& s = CurrentSession();
  ResumeNext([&] {
    if (s.gPub) s.gPub->KLTlbResize(*this);
  });
}

void FrmSysStart::Form_Unload() {
  entry::Session& s = CurrentSession();
  ResumeNext([&] {
    if (s.gPub) s.gPub->FrmUnLoad();
  });
  // The picker is released even when FrmUnLoad fails, because the reset sits outside ResumeNext.
  s.gDatePicker.reset();
}

void FrmSysStart::Tlb_ButtonClick(const QString& key) {
  DoCommand(key);
  // DoCommand runs first, so the reload after Save shows what the save wrote. No other key reloads
  // the list here.
  if (key == kSaveKey && view_ != nullptr) DataRefresh(view_->lvw());
}

// The second toolbar shares the first one's handling, including the reload after Save.
void FrmSysStart::TLB2_ButtonClick(const QString& key) { Tlb_ButtonClick(key); }

void FrmSysStart::lvw_ItemCheck(int row) { workflow_->lvw_ItemCheck(row); }

void FrmSysStart::lvw_DblClick() { workflow_->lvw_DblClick(); }

void FrmSysStart::mnuClear_Click() {
  if (view_ == nullptr) return;
  ResumeNext([&] { list_->ClearSelected(view_->lvw()); });
}

void FrmSysStart::DataRefresh(IListView& oListView) { list_->DataRefresh(oListView); }

void FrmSysStart::WriteXML(QString& sXml, int Opt) {
  if (view_ == nullptr) return;
  changeRecord_->WriteXML(view_->lvw(), sXml, Opt);
}

void FrmSysStart::DoCommand(const QString& key) { workflow_->DoCommand(key); }

void FrmSysStart::InitLayout() {
  const host::ServiceFactory* factory = CurrentSession().factory;
  if (factory == nullptr) return;
  // Created and released here; without the service the built-in layout stays.
  const std::shared_ptr<host::IFormLayout> layout =
      factory->create<host::IFormLayout>(host::progid::kFormLayout);
  if (!layout) return;
  // The root path is cleared before the layout is applied under kLayoutName.
  layout->SetXAMLFileRootPath(QString());
  layout->InitFormLayout(*this, kLayoutName);
}

void FrmSysStart::LoadRes() {
  QStringList keys;
  for (const Image& image : kImages) keys << QString::fromLatin1(image.key);
  ImageList1_ = keys;
}

void FrmSysStart::LoadCaptions() {
  view_->setCaption(msg::Text(msg::Key("SytemStart")));
  view_->lbl().setCaption(msg::Text(msg::Key("Account_Start_Date")));
  view_->setFontName(kFontName);
  view_->lbl().setFontName(kFontName);
  view_->lvw().setFontName(kFontName);
}

void FrmSysStart::InitToolBar() {
  IToolbar& tlb = view_->Tlb();
  tlb.setImageKeys(ImageList1_);
  for (const Button& b : kButtons) {
    const QString key = QString::fromLatin1(b.key);
    const bool separator = b.style == IToolbar::Style::Separator;
    const QString caption = b.caption ? msg::Text(msg::Key(b.caption)) : QString();
    // A separator gets an empty caption, tooltip and image key.
    tlb.addButton(key, b.style, caption, caption, separator ? QString() : key, b.visible);
  }
  view_->clearIcon();
  // The toolbar style is applied only after every button has been added.
  if (entry::Session& s = CurrentSession(); s.gPub) s.gPub->SetKLTlbStyle(*this, false);
}

}  // namespace modora::console
