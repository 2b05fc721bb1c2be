/*
 * Walks parent links to answer class tests, builds instances through each class's factory, and
 * threads every TObject onto one global list as it is constructed, unlinking it on destruction.
 * Assignment is double dispatch: the target's Assign calls the source's AssignTo, whose default
 * raises.
 */
#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"

namespace Platform {

bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
  // Starts at this class, so a class inherits from itself; a null Other gives false.
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == Other) return true;
  return false;
}

TObject* TClassInfo::Create(TComponent* Owner) const {
  if (!Factory) throw EAbstractError(std::string("Cannot create an instance of abstract class ") + Name);
  return Factory(Owner);
}

void RaiseClassMismatch(TClass Given, TClass Wanted) {
  throw EConvertError(std::string("Class ") + (Given ? Given->Name : "nil") +
                      " is not a descendant of " + Wanted->Name);
}

namespace {
// Plain pointers, so that objects of static storage made before or freed after any other
// find the list intact.
TObject* LiveFirst = nullptr;
TObject* LiveLast = nullptr;
uint64_t Created = 0;
} // namespace

// Numbers start at 0 and are not reused: after three constructions Created is 3, the next object's
// number.
TObject::TObject() : FLivePrev(LiveLast), FObjectNumber(Created++) {
  (LiveLast ? LiveLast->FLiveNext : LiveFirst) = this;
  LiveLast = this;
}

// A missing neighbour means this object is an end of the list, so LiveFirst or LiveLast moves
// instead; freeing the only object nulls both.
TObject::~TObject() {
  (FLivePrev ? FLivePrev->FLiveNext : LiveFirst) = FLiveNext;
  (FLiveNext ? FLiveNext->FLivePrev : LiveLast) = FLivePrev;
}

void EnumLiveObjects(const std::function<void(TObject*)>& Proc) {
  for (TObject* o = LiveFirst; o; o = o->FLiveNext) Proc(o);
}

uint64_t ObjectsCreated() {
  return Created;
}

TClass TObject::StaticClass() {
  static const TClassInfo Info{"TObject", nullptr, &NewObjectOf<TObject>};
  return &Info;
}
TClass TObject::ClassType() const { return StaticClass(); }

PLATFORM_CLASS_IMPL(TPersistent, TObject, &NewObjectOf<TPersistent>)

void TPersistent::Assign(TPersistent* Source) {
  // An override that falls back here for unknown sources still gives Source its chance.
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " +
                      (Dest ? Dest->ClassName() : std::string("nil")));
}

std::string TPersistent::GetNamePath() { return ClassName(); }

} // namespace Platform
