// The keyboard: focus, tab order, key routing, and the dialog keys a form handles for its
// controls (Tab, Return, Escape, Alt+letter accelerators).

#include "platform/classes/SysUtils.h"
#include "platform/controls/Forms.h"

#include <algorithm>
#include <cctype>

namespace Platform {

// Focus ----------------------------------------------------------------------------------

void TWinControl::SetFocus() {
  ::Platform::SetFocus(Handle());
}

// The null test matters: without it a control with no window would count as focused whenever
// GetFocus returns null.
bool TWinControl::Focused() const {
  return FHandle && GetFocus() == FHandle;
}

// Every ancestor counts, since a hidden, disabled or dying parent rules out its children. The loop
// stops on the root instead of running past it, as the root must then prove to be a form.
bool TWinControl::CanFocus() const {
  const TControl* c = this;
  for (; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled() || c->InState(csDestroying)) return false;
    if (!c->Parent()) break;
  }
  // Up to a form that is on the screen; a control on no form has no keyboard to take.
  const auto* form = As<TCustomForm>(c);
  return form && form->HandleAllocated() && IsWindowVisible(form->FHandle);
}

// Moves the focus out of this control and its children. FActiveControl is dropped even when the
// focus is elsewhere, so the form does not go on naming a control of this branch.
void TWinControl::ReleaseFocus(bool Removing) {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* focused = FindControl(GetFocus());
  const bool inside = focused && ContainsControl(focused);
  if (form->FActiveControl && ContainsControl(form->FActiveControl)) form->FActiveControl = nullptr;
  if (!inside || form == this || form->InState(csDestroying)) return;
  // When Removing, the whole branch is skipped, as its controls could still pass CanFocus. With no
  // tab stop left, the form's own window takes the focus.
  TWinControl* next = form->FindNextControl(this, true, true, Removing ? this : nullptr);
  if (next && next != this && !ContainsControl(next)) {
    next->SetFocus();
  } else if (form->HandleAllocated()) {
    ::Platform::SetFocus(form->FHandle);
  }
}

// Tab order -------------------------------------------------------------------------------

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (InState(csReading) || InState(csLoading)) {
    // The controls after this one in the file are not there yet.
    FLoadedTabOrder = Value;
    return;
  }
  if (!FParent || Value < 0) return;
  auto& l = FParent->FTabList;
  // Taken out first, so Value counts places in the list without this control: in A, B, C, giving A
  // the value 2 leaves B, C and puts A at the end. Larger values land there too.
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  l.insert(l.begin() + std::min<ptrdiff_t>(Value, static_cast<ptrdiff_t>(l.size())), this);
  FParent->FTabOrderCustom = true;
}

bool TWinControl::IsTabOrderStored() const {
  // Until the order is changed, it is the order of the controls' places, which costs
  // nothing to tell: writing a large form asks every control.
  if (!FParent || !FParent->FTabOrderCustom) return false;
  const auto& w = FParent->FWinControls;
  auto it = std::find(w.begin(), w.end(), this);
  return it != w.end() && static_cast<int>(it - w.begin()) != TabOrder();
}

// Applies the orders SetTabOrder put aside during loading. A child with none is keyed by its
// present index, and equal keys keep their order: A, B, C with 2, none and 0 get the keys 2, 1, 0
// and end as C, B, A. The stored orders go back to -1, so they count only once.
void TWinControl::FixupTabList() {
  std::vector<std::pair<int, TWinControl*>> keyed;
  for (size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* c = FTabList[i];
    keyed.push_back({c->FLoadedTabOrder >= 0 ? c->FLoadedTabOrder : static_cast<int>(i), c});
    c->FLoadedTabOrder = -1;
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (FTabList[i] != keyed[i].second) FTabOrderCustom = true;
    FTabList[i] = keyed[i].second;
  }
}

// Depth first: a control is followed by its own children before its next sibling, so Tab goes
// through a panel's contents before leaving it.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Walks the flattened list as a ring, at most once round. Current is never the answer; null means
// no other control qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop,
                                          TWinControl* Skip) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  const auto n = static_cast<ptrdiff_t>(list.size());
  if (n == 0) return nullptr;
  ptrdiff_t at = std::find(list.begin(), list.end(), Current) - list.begin();
  // A Current that is not in the list, null included, starts just outside it. With n = 5, going
  // back from 5 gives (5 - 1 + 5) % 5 = 4, the last control; going forward from -1 gives 0.
  if (at == n) at = GoForward ? -1 : n;
  for (ptrdiff_t step = 0; step < n; ++step) {
    at = GoForward ? (at + 1) % n : (at - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(at)];
    if (c == Current && step > 0) break;
    if (c == Current || (Skip && Skip->ContainsControl(c))) continue;
    if (c->CanFocus() && (!CheckTabStop || c->TabStop())) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl* c = FindNextControl(Current, GoForward, CheckTabStop)) c->SetFocus();
}

// Keys -------------------------------------------------------------------------------------

bool IsAccel(uint16_t Key, const std::string& Caption) {
  // The first single & decides; a doubled one is passed over as a pair, so in "A && &B" only B
  // matches. Key must be the upper-case letter, and a & at the very end marks nothing.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::toupper(static_cast<unsigned char>(Caption[i + 1])) == Key;
  }
  return false;
}

// True tells WMKeyDown that the key is used up. It is also the answer when the control died while
// being asked, as nothing more may be done with it.
bool TWinControl::DoDialogKey(uint16_t Key) {
  const TShiftState shift = KeyboardShiftState();
  // Ctrl+Alt is left out because Windows reports AltGr that way, and many layouts type characters
  // with it.
  const bool accel = shift.Contains(ssAlt) && !shift.Contains(ssCtrl) &&
                     ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'));
  if (!accel && Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE) return false;
  if (Key == VK_TAB && shift.Contains(ssCtrl)) return false;
  std::weak_ptr<int> alive = FAlive;
  // The control is asked before the form, so one that uses Tab or every key itself can keep them.
  const LRESULT wants = Perform(WM_GETDLGCODE, Key);
  if (alive.expired()) return true;
  if (wants & DLGC_WANTALLKEYS) return false;
  if (Key == VK_TAB && (wants & DLGC_WANTTAB)) return false;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  return form->Perform(CM_DIALOGKEY, Key) != 0;
}

// With KeyPreview the form hears the key first; a handler that clears it swallows it.
// Everything runs through copies and checks that the control survived, as the mouse
// handlers do: a key handler may well close and free its control or its form.
void TWinControl::WMKeyDown(TMessage& M) {
  uint16_t key = static_cast<uint16_t>(M.WParam);
  const TShiftState shift = KeyboardShiftState();
  std::weak_ptr<int> alive = FAlive;
  if (TCustomForm* f = GetParentForm(this); f && f != this && f->KeyPreview()) {
    f->KeyDown(key, shift);
    if (alive.expired() || key == 0) return;
  }
  KeyDown(key, shift);
  if (alive.expired() || key == 0) return;
  // DoDialogKey can answer false and still have run code that freed this control, hence the second
  // test before DefaultHandler.
  if (DoDialogKey(key) || alive.expired()) return;
  DefaultHandler(M);
}

void TWinControl::WMKeyUp(TMessage& M) {
  uint16_t key = static_cast<uint16_t>(M.WParam);
  const TShiftState shift = KeyboardShiftState();
  std::weak_ptr<int> alive = FAlive;
  if (TCustomForm* f = GetParentForm(this); f && f != this && f->KeyPreview()) {
    f->KeyUp(key, shift);
    if (alive.expired() || key == 0) return;
  }
  KeyUp(key, shift);
  if (alive.expired() || key == 0) return;
  DefaultHandler(M);
}

void TWinControl::WMChar(TMessage& M) {
  char c = static_cast<char>(M.WParam);
  std::weak_ptr<int> alive = FAlive;
  if (TCustomForm* f = GetParentForm(this); f && f != this && f->KeyPreview()) {
    f->KeyPress(c);
    if (alive.expired() || c == 0) return;
  }
  KeyPress(c);
  if (alive.expired() || c == 0) return;
  DefaultHandler(M);
}

// Called through a copy, as the handler may replace or clear its own event. Setting Key to 0 there
// stops WMKeyDown from going further.
void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (TKeyEvent h = OnKeyDown) h(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (TKeyEvent h = OnKeyUp) h(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (TKeyPressEvent h = OnKeyPress) h(this, Key);
}

void TWinControl::DoEnter() {
  if (TNotifyEvent h = OnEnter) h(this);
}

void TWinControl::DoExit() {
  if (TNotifyEvent h = OnExit) h(this);
}

void TWinControl::WMSetFocus(TMessage& M) {
  // Recorded before DoEnter, so an OnEnter handler already finds this control active. DoEnter
  // comes last because its handler may free the control.
  if (TCustomForm* f = GetParentForm(this); f && f != this) f->FActiveControl = this;
  DefaultHandler(M);
  DoEnter();
}

void TWinControl::WMKillFocus(TMessage& M) {
  DefaultHandler(M);
  DoExit();
}

// Every child hears it, the non-windowed ones too, until one acts; the list is copied, as
// acting may change it.
void TWinControl::Broadcast(TMessage& M) {
  std::weak_ptr<int> alive = FAlive;
  // A control that acts may free others: each is asked only while it is still there.
  std::vector<std::pair<TControl*, std::weak_ptr<int>>> all;
  for (int i = 0; i < ControlCount(); ++i) all.push_back({Controls(i), Controls(i)->FAlive});
  for (auto& [c, there] : all) {
    if (alive.expired()) return;
    if (there.expired()) continue;
    // A windowed child that keeps the CMDialogKey and CMDialogChar above broadcasts in turn, so
    // the message travels down the tree until some control leaves a nonzero Result.
    M.Result = c->Perform(M.Msg, M.WParam, M.LParam);
    if (M.Result) return;
  }
}

void TWinControl::CMDialogKey(TMessage& M) {
  Broadcast(M);
}

void TWinControl::CMDialogChar(TMessage& M) {
  Broadcast(M);
}

// Forms ------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (Value == FActiveControl) return;
  if (Value && (!ContainsControl(Value) || Value == this))
    throw EInvalidOperation("Invalid ActiveControl: '" + Value->Name() +
                            "' is not a control of the form");
  // The form hears when Value is freed, and Notification then clears FActiveControl before it can
  // dangle.
  if (Value) Value->FreeNotification(this);
  FActiveControl = Value;
  FActiveControlSet = Value != nullptr;
  // While loading, the choice is only recorded; FocusOnShow acts on it once the window is visible.
  if (!Value || InState(csLoading) || InState(csReading)) return;
  if (HandleAllocated() && IsWindowVisible(FHandle)) {
    if (!Value->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Value->SetFocus();
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

void TCustomForm::FocusOnShow() {
  if (!HandleAllocated() || !IsWindowVisible(FHandle) || !IsWindowEnabled(FHandle)) return;
  // A recorded control that cannot take the focus gives way to the first tab stop: null as Current
  // starts the search at the front.
  TWinControl* target = FActiveControl && FActiveControl->CanFocus()
                            ? FActiveControl
                            : FindNextControl(nullptr, true, true);
  if (target)
    target->SetFocus();
  else
    ::Platform::SetFocus(FHandle);
}

void TCustomForm::CMDialogKey(TMessage& M) {
  const auto key = static_cast<uint16_t>(M.WParam);
  const TShiftState shift = KeyboardShiftState();
  if (key == VK_TAB) {
    TWinControl* from = FindControl(GetFocus());
    // With the focus on the form itself or outside it, tabbing starts from an end of the list. Tab
    // counts as handled even if nothing could take the focus.
    if (!from || !ContainsControl(from) || from == this) from = nullptr;
    SelectNext(from, !shift.Contains(ssShift), true);
    M.Result = 1;
    return;
  }
  if (key == VK_RETURN || key == VK_ESCAPE) {
    Broadcast(M);
    return;
  }
  // Any other key goes out as an accelerator in a message of its own, so its Result has to be
  // carried back into M.
  TMessage accel{CM_DIALOGCHAR, key, 0, 0};
  Broadcast(accel);
  M.Result = accel.Result;
}

} // namespace Platform
