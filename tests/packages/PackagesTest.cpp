// The package loader and the three deliverables, loaded into this program, which links
// the shared platform and none of the units.
#include "platform/backends/headless/Headless.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Units.h"
#include "platform/design/DesignIntf.h"
#include "platform/design/Packages.h"
#include "platform/graphics/Picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Platform;
using testing::HasSubstr;

namespace {
std::vector<std::string> FixtureLog;
}

extern "C" __attribute__((visibility("default"))) void PackageFixtureLog(const char* Line) {
  FixtureLog.push_back(Line);
}

namespace {

std::string Fixture(const char* Name) {
  return std::string(FIXTURE_DIR) + "/" + Name + ".so";
}

// What the platform has registered, in words, to show that a refused package leaves all of
// it as it was.
std::vector<std::string> Registrations() {
  std::vector<std::string> out;
  for (TClass c : RegisteredClasses()) out.push_back(std::string("class ") + c->Name);
  for (const TUnitInfo& u : RegisteredUnits())
    out.push_back("unit " + u.Name + (UnitInitialized(u.Name) ? " started" : ""));
  EnumResources([&](const TResourceKey& T, const TResourceKey& N, std::span<const uint8_t>) {
    out.push_back("resource " + T.ToString() + "/" + N.ToString());
  });
  for (HPackage p : LoadedPackages()) out.push_back("package " + GetPackageInfo(p).Name);
  for (const TPalettePage& p : PalettePages())
    out.push_back("page " + p.Name + " " + std::to_string(p.Entries.size()));
  for (const TFileFormat& f : TPicture::FileFormats()) out.push_back("format " + f.Extension);
  return out;
}

std::string ReadAll(const std::string& Command) {
  std::string out;
  if (FILE* f = popen(Command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
  }
  return out;
}

class Packages : public testing::Test {
protected:
  static void SetUpTestSuite() { Headless::Install(); }
  void SetUp() override {
    FixtureLog.clear();
    SetDesigner(true);
  }
  void TearDown() override {
    // Whatever a test left loaded goes, last loaded first.
    for (auto all = LoadedPackages(); !all.empty(); all = LoadedPackages())
      UnloadPackage(all.back());
    SetDesigner(false);
  }
};

struct TDeliverable {
  const char* Name;
  const char* Description;
  bool DesignTimeOnly;
  std::vector<std::string> Units;
  std::vector<std::string> Requires;
};

const TDeliverable Deliverables[] = {
    {"Quorel5", "Quorel Components", true, {"Channels", "Quorel", "QuorelReg"},
     {"quorel_platform", "quorel_jpeg"}},
    {"QuorelD3", "Quorel Package", true, {"JPEG", "Channels", "Quorel", "QuorelReg"},
     {"quorel_platform"}},
    {"Quorel3B", "Quorel Components", false, {"Channels", "Quorel", "QuorelReg"},
     {"quorel_platform"}},
};

TEST_F(Packages, EachDeliverableDeclaresItsUnitsRequirementsFlagAndDescription) {
  for (const TDeliverable& d : Deliverables) {
    SCOPED_TRACE(d.Name);
    HPackage p = LoadPackage(d.Name);
    const TPackageInfo info = GetPackageInfo(p);
    EXPECT_EQ(info.Name, d.Name);
    EXPECT_EQ(info.Description, d.Description);
    EXPECT_EQ(info.DesignTimeOnly, d.DesignTimeOnly);
    EXPECT_EQ(info.Units, d.Units);
    EXPECT_EQ(info.Requires, d.Requires);
    EXPECT_EQ(info.FileName, std::string(PACKAGE_DIR) + "/" + d.Name + ".so");
    for (const std::string& u : d.Units) EXPECT_TRUE(UnitInitialized(u)) << u;
    // Required packages come first in the list of loaded packages.
    std::vector<std::string> loaded;
    for (HPackage l : LoadedPackages()) loaded.push_back(GetPackageInfo(l).Name);
    std::vector<std::string> expected = d.Requires;
    expected.push_back(d.Name);
    EXPECT_EQ(loaded, expected);
    UnloadPackage(p);
    EXPECT_TRUE(LoadedPackages().empty());
    for (const std::string& u : d.Units) EXPECT_FALSE(UnitInitialized(u)) << u;
  }
}

TEST_F(Packages, DeliverablesNeedOnlyPlatformPackagesAndSystemLibraries) {
  const std::string PlatformSoname = "libquorel_platform.so." QUOREL_SOVERSION;
  const std::string JpegSoname = "libquorel_jpeg.so." QUOREL_SOVERSION;
  for (const TDeliverable& d : Deliverables) {
    SCOPED_TRACE(d.Name);
    const std::string dyn =
        ReadAll("readelf -d '" + std::string(PACKAGE_DIR) + "/" + d.Name + ".so'");
    std::vector<std::string> needs;
    std::istringstream lines(dyn);
    for (std::string l; std::getline(lines, l);)
      if (auto at = l.find("Shared library: ["); at != std::string::npos)
        needs.push_back(l.substr(at + 17, l.find(']', at) - at - 17));
    ASSERT_FALSE(needs.empty()) << dyn;
    for (const std::string& n : needs) {
      EXPECT_THAT(n, testing::Not(HasSubstr("Quorel"))) << "another deliverable";
      // The platform packages are needed by their SONAMEs, which carry the ABI version.
      const bool platform = n == PlatformSoname || n == JpegSoname;
      const bool system = n.starts_with("libc.") || n.starts_with("libm.") ||
                          n.starts_with("libstdc++.") || n.starts_with("libgcc_s.") ||
                          n.starts_with("libasan.") || n.starts_with("libubsan.");
      EXPECT_TRUE(platform || system) << n;
    }
    EXPECT_THAT(needs, testing::Contains(PlatformSoname));
    const bool jpeg = std::find(needs.begin(), needs.end(), JpegSoname) != needs.end();
    EXPECT_EQ(jpeg, std::string(d.Name) == "Quorel5");
  }
}

TEST_F(Packages, LoadingIntoADesignerPutsTheQuorelPageUpAndUnloadingTakesItAway) {
  HPackage p = LoadPackage("Quorel5");
  auto page = FindPalettePage("Quorel");
  ASSERT_TRUE(page);
  std::vector<std::string> names;
  for (const TPaletteEntry& e : page->Entries) names.push_back(e.Class->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"TLayer", "TImageLayer", "TButtonLayer"}));
  // The palette images come with the package.
  for (const char* n : {"TLAYER", "TIMAGELAYER", "TBUTTONLAYER"})
    EXPECT_TRUE(FindResource(HInstance, TResourceKey::FromName(n), RT_BITMAP)) << n;
  EXPECT_TRUE(GetClass("TLayer"));

  // The hover timer exists while the unit runs.
  int timers = 0;
  EnumLiveComponents([&](TComponent* C) { timers += C->ClassName() == "THitTimer"; });
  EXPECT_EQ(timers, 1);
  // A package offers its declaration alone: a library opened with it binds nothing to it.
  void* handle = dlopen(GetPackageInfo(p).FileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(dlsym(handle, "_ZN6Quorel8HitTimerE"));
  EXPECT_TRUE(dlsym(handle, "QuorelPackageDeclaration"));
  dlclose(handle);

  UnloadPackage(p);
  // Nothing registered points into a library that went.
  for (TClass c : RegisteredClasses()) {
    Dl_info info;
    EXPECT_TRUE(dladdr(c, &info)) << "a class registered from an unloaded library";
  }
  EXPECT_FALSE(FindPalettePage("Quorel"));
  EXPECT_FALSE(GetClass("TLayer"));
  EXPECT_FALSE(UnitInitialized("Quorel"));
  EXPECT_FALSE(FindResource(HInstance, TResourceKey::FromName("TLAYER"), RT_BITMAP));
  // The library itself is gone, and with it everything the unit made.
  EXPECT_FALSE(dlopen((std::string(PACKAGE_DIR) + "/Quorel5.so").c_str(), RTLD_NOW | RTLD_NOLOAD));
}

TEST_F(Packages, UnitsStartInTheirOrderAndEndInReverse) {
  HPackage p = LoadPackage(Fixture("FixtureOrder"));
  EXPECT_EQ(FixtureLog, (std::vector<std::string>{"start First", "start Second"}));
  EXPECT_TRUE(GetClass("TFixtureThing"));
  UnloadPackage(p);
  EXPECT_EQ(FixtureLog, (std::vector<std::string>{"start First", "start Second", "end Second",
                                                  "end First"}));
  EXPECT_FALSE(GetClass("TFixtureThing"));
}

size_t LiveComponents() {
  size_t n = 0;
  EnumLiveComponents([&](TComponent*) { ++n; });
  return n;
}

TEST_F(Packages, APackageStaysLoadedWhileComponentsOfItsClassesLive) {
  (void)Application(); // these two are made once, when first asked for
  (void)Screen();
  const size_t before = LiveComponents();
  HPackage p = LoadPackage("Quorel3B");
  HPackage again = LoadPackage("Quorel3B");
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName("Form1");
  auto* button = static_cast<TComponent*>(GetClass("TButtonLayer")->Create(form.get()));
  button->SetName("Button1");
  (void)GetClass("TLayer")->Create(form.get());
  // A use that is not the last takes nothing away.
  UnloadPackage(again);
  const auto registered = Registrations();
  try {
    UnloadPackage(p);
    ADD_FAILURE() << "unloaded";
  } catch (const EPackageError& e) {
    EXPECT_EQ(e.Message(), "Package Quorel3B cannot be unloaded while components of its classes "
                           "are alive (Form1.Button1: TButtonLayer, a TLayer); free them first");
  }
  EXPECT_EQ(Registrations(), registered);
  EXPECT_TRUE(UnitInitialized("Quorel"));
  // Components of the platform's own classes do not hold a package.
  while (form->ComponentCount() > 0) delete form->Components(form->ComponentCount() - 1);
  UnloadPackage(p);
  // The hover timer the unit made went with the unit.
  form.reset();
  EXPECT_EQ(LiveComponents(), before);
}

// The units' own components are theirs to free; one they leave behind keeps the library,
// so that it can still be used and freed.
TEST_F(Packages, AComponentAUnitLeftBehindKeepsItsLibrary) {
  const std::string file = Fixture("FixtureLeaving");
  HPackage p = LoadPackage(file);
  TComponent* left = nullptr;
  EnumLiveComponents([&](TComponent* C) {
    if (C->ClassName() == "TFixtureLeftBehind") left = C;
  });
  ASSERT_TRUE(left);
  UnloadPackage(p);
  EXPECT_EQ(FixtureLog, (std::vector<std::string>{"start Leaving", "end Leaving"}));
  EXPECT_TRUE(LoadedPackages().empty());
  void* still = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_TRUE(still) << "the library went with a component of its class alive";
  if (still) dlclose(still);
  EXPECT_EQ(left->ClassName(), "TFixtureLeftBehind");
  delete left;
  EXPECT_EQ(FixtureLog.back(), "left behind freed");
  // And it loads again, its unit started anew.
  FixtureLog.clear();
  p = LoadPackage(file);
  EXPECT_EQ(FixtureLog, std::vector<std::string>{"start Leaving"});
  EnumLiveComponents([&](TComponent* C) {
    if (C->ClassName() == "TFixtureLeftBehind") left = C;
  });
  UnloadPackage(p);
  delete left;
}

// Objects that are no components hold a package too: a picture's JPEG image, an object a
// package made. Unloading is refused, naming them, and everything stays as it was.
TEST_F(Packages, APackageStaysLoadedWhileObjectsOfItsClassesLive) {
  const std::string photo = std::string(QUOREL_SOURCE_DIR) + "/examples/demo/assets/photo.jpg";
  struct TCase {
    std::string Package;
    const char* Alive;
  };
  const TCase cases[] = {
      {"QuorelD3", "a TJPEGImage"},
      {"Quorel5", "a TJPEGImage of package quorel_jpeg"},
      {Fixture("FixtureLeaving"), "a TFixtureObject"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Package);
    HPackage p = LoadPackage(c.Package);
    const std::string name = GetPackageInfo(p).Name;
    std::unique_ptr<TPersistent> object;
    auto picture = std::make_unique<TPicture>();
    if (name == "FixtureLeaving") {
      void* library = dlopen(c.Package.c_str(), RTLD_NOW | RTLD_NOLOAD);
      ASSERT_TRUE(library);
      void* make = dlsym(library, "FixtureMakeObject");
      ASSERT_TRUE(make);
      object.reset(reinterpret_cast<TPersistent* (*)()>(make)());
      dlclose(library);
    } else {
      picture->LoadFromFile(photo);
    }
    const auto registered = Registrations();
    try {
      UnloadPackage(p);
      ADD_FAILURE() << "unloaded";
    } catch (const EPackageError& e) {
      EXPECT_EQ(e.Message(), "Package " + name + " cannot be unloaded while objects of its " +
                                 "classes are alive (" + c.Alive + "); free them first");
    }
    EXPECT_EQ(Registrations(), registered);
    // What holds the package still works, and once it is freed the package goes.
    if (!object) {
      EXPECT_EQ(picture->Width(), 800);
    }
    picture.reset();
    object.reset();
    UnloadPackage(p);
    EXPECT_TRUE(LoadedPackages().empty());
    // The component the fixture's unit left behind.
    TComponent* left = nullptr;
    EnumLiveComponents([&](TComponent* C) {
      if (C->ClassName() == "TFixtureLeftBehind") left = C;
    });
    delete left;
  }
}

TEST_F(Packages, APackageLoadedTwiceIsOneWithTwoUses) {
  HPackage a = LoadPackage("Quorel3B");
  HPackage b = LoadPackage(std::string(PACKAGE_DIR) + "/Quorel3B.so");
  EXPECT_EQ(a, b);
  UnloadPackage(a);
  EXPECT_TRUE(UnitInitialized("Quorel"));
  UnloadPackage(b);
  EXPECT_FALSE(UnitInitialized("Quorel"));
}

TEST_F(Packages, ASecondDeliverableIsRefusedForTheUnitTheyShare) {
  HPackage first = LoadPackage("Quorel5");
  TClass layer = GetClass("TLayer");
  const auto before = Registrations();
  struct TCase {
    const char* Other;
    const char* Message;
  } cases[] = {
      {"Quorel3B", "Package Quorel3B cannot be loaded: it contains the unit Channels, which "
                   "package Quorel5 contains already"},
      {"QuorelD3", "Package QuorelD3 cannot be loaded: it contains the unit JPEG, which "
                   "package quorel_jpeg contains already"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Other);
    try {
      (void)LoadPackage(c.Other);
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Registrations(), before);
    EXPECT_EQ(GetClass("TLayer"), layer);
  }
  UnloadPackage(first);
}

TEST_F(Packages, AProgramThatIsNoDesignerRefusesDesignTimePackages) {
  SetDesigner(false);
  const auto before = Registrations();
  for (const char* name : {"Quorel5", "QuorelD3"}) {
    try {
      (void)LoadPackage(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const EPackageError& e) {
      EXPECT_EQ(e.Message(), std::string("Package ") + name +
                                 " is a design-time package; only a designer can load it");
    }
    EXPECT_EQ(Registrations(), before);
  }
  // A run-time package loads, and registers nothing on the palette of a program.
  HPackage p = LoadPackage("Quorel3B");
  EXPECT_TRUE(GetClass("TLayer"));
  EXPECT_FALSE(FindPalettePage("Quorel"));
  UnloadPackage(p);
}

TEST_F(Packages, AFailedLoadLeavesNothingRegisteredAndSaysWhy) {
  SetDesigner(false);
  const auto before = Registrations();
  struct TCase {
    std::string Asked;
    std::string Why;
  } cases[] = {
      {"/nonexistent/Nothing.so", "Package /nonexistent/Nothing.so cannot be loaded: "
                                  "/nonexistent/Nothing.so: cannot open shared object file"},
      {"NoSuchPackage", "Package NoSuchPackage not found (looked for "},
      {FIXTURE_DIR, " is a directory"},
      {Fixture("FixtureNoDeclaration"), "FixtureNoDeclaration.so has no package declaration"},
      {Fixture("FixtureMissing"), "Package FixtureMissing requires package NoSuchPackage, which "
                                  "cannot be loaded: Package NoSuchPackage not found"},
      {Fixture("FixtureRaising"), "Package FixtureRaising cannot be loaded: the start-up of its "
                                  "unit FixtureSecond failed: the fixture refuses"},
      {Fixture("FixtureDesign"), "Package FixtureDesign is a design-time package"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked);
    FixtureLog.clear();
    try {
      (void)LoadPackage(c.Asked);
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(c.Why));
    }
    EXPECT_EQ(Registrations(), before);
    EXPECT_FALSE(GetClass("TFixtureThing"));
  }
  // The unit that started before the one that raised was ended again.
  FixtureLog.clear();
  EXPECT_THROW((void)LoadPackage(Fixture("FixtureRaising")), EPackageError);
  EXPECT_EQ(FixtureLog, (std::vector<std::string>{"start First", "start Second", "end First"}));
}

// Quorel3B has no JPEG: no Scale on its image layer, no JPEG format while it alone is loaded,
// and the Channel Editor's form designed at its own place.
TEST_F(Packages, Quorel3BHasNoScaleAndNoJpeg) {
  SetDesigner(false);
  HPackage p = LoadPackage("Quorel3B");
  TClass image = GetClass("TImageLayer");
  ASSERT_TRUE(image);
  EXPECT_TRUE(GetPropTable(image).FindProp("ImageAlign"));
  EXPECT_FALSE(GetPropTable(image).FindProp("Scale"));
  for (const TFileFormat& f : TPicture::FileFormats()) EXPECT_NE(f.Extension, "jpg");
  EXPECT_EQ(ReadAll("nm -D --undefined-only '" + GetPackageInfo(p).FileName + "' | grep -c JPEG"),
            "0\n");

  auto form = FindResource(HInstance, TResourceKey::FromName("TCHANNELEDIT"), RT_RCDATA);
  ASSERT_TRUE(form);
  const std::string text(form->begin(), form->end());
  EXPECT_THAT(text, HasSubstr("\n  Left = 222\n  Top = 209\n"));
  EXPECT_THAT(text, HasSubstr("\n  ClientWidth = 247\n  ClientHeight = 262\n"));

  // A form that stores Scale is refused as any unknown property is.
  TForm f(nullptr);
  try {
    ReadComponentFromText("object F: TForm\n  object I: TImageLayer\n    Scale = jsHalf\n  end\nend\n",
                          &f);
    ADD_FAILURE() << "read";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message(), HasSubstr("Scale"));
  }
  UnloadPackage(p);

  // Quorel5 brings JPEG with it, and Scale.
  SetDesigner(true);
  p = LoadPackage("Quorel5");
  EXPECT_TRUE(GetPropTable(GetClass("TImageLayer")).FindProp("Scale"));
  EXPECT_TRUE(TPicture::GraphicClassFor(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
  auto form5 = FindResource(HInstance, TResourceKey::FromName("TCHANNELEDIT"), RT_RCDATA);
  ASSERT_TRUE(form5);
  EXPECT_THAT(std::string(form5->begin(), form5->end()), HasSubstr("\n  Left = 224\n  Top = 138\n"));
  UnloadPackage(p);
  for (const TFileFormat& f5 : TPicture::FileFormats()) EXPECT_NE(f5.Extension, "jpg");
}

// The demo form without its JPEG picture and Scale, as a designer with Quorel5 saves it.
std::string DemoWithoutJpeg() {
  TMemoryStream file;
  file.LoadFromFile(std::string(QUOREL_SOURCE_DIR) + "/examples/demo/demo.qfm");
  std::istringstream in(std::string(reinterpret_cast<const char*>(file.Memory()),
                                    static_cast<size_t>(file.Size())));
  std::string out, block;
  bool inImage = false;
  for (std::string l; std::getline(in, l);) {
    if (l.find("Scale = ") != std::string::npos) continue;
    if (!inImage && l.find("Image.Data = {") != std::string::npos) {
      inImage = true;
      block.clear();
    }
    if (!inImage) {
      out += l + "\n";
      continue;
    }
    block += l + "\n";
    if (l.find('}') != std::string::npos) {
      inImage = false;
      // A stored picture starts with the length and name of its class: 0A "TJPEGImage".
      if (block.find("0A544A504547496D616765") == std::string::npos) out += block;
    }
  }
  return out;
}

TWindowImage Render(const std::string& Text, std::string* Saved) {
  TForm form(nullptr);
  ReadComponentFromText(Text, &form);
  if (Saved) *Saved = WriteComponentToText(&form);
  form.Show();
  auto& backend = dynamic_cast<Headless::THeadlessBackend&>(Backend());
  backend.ProcessMessages();
  TWindowImage image = CaptureWindow(form.Handle());
  form.Hide();
  backend.ProcessMessages();
  return image;
}

TEST_F(Packages, AFormDesignedWithQuorel5RendersTheSameWithQuorel3B) {
  HPackage p5 = LoadPackage("Quorel5");
  std::string designed;
  const TWindowImage with5 = Render(DemoWithoutJpeg(), &designed);
  UnloadPackage(p5);

  HPackage p3 = LoadPackage("Quorel3B");
  const TWindowImage with3B = Render(designed, nullptr);
  UnloadPackage(p3);
  ASSERT_GT(with5.Width, 100);
  // Masks, captions and glyphs, not an empty form.
  std::set<uint32_t> colours(with5.Pixels.begin(), with5.Pixels.end());
  EXPECT_GT(colours.size(), 100u);
  EXPECT_TRUE(with5 == with3B);
}

} // namespace
