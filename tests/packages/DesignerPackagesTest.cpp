// The designer's packages, as quorel-design has them: on the shared platform, with the
// units only from packages, the installed ones kept in a list file, and the Packages
// dialog driven on the headless backend.
#include "DesignerPackages.h"
#include "FormDesigner.h"
#include "ObjectInspector.h"
#include "PackagesDialog.h"
#include "PaletteWindow.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/design/DesignIntf.h"
#include "platform/dialogs/Dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace Platform;
using namespace Designer;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string PackageDir = PACKAGE_DIR;

// Gives each test a folder and list path of its own, and leaves no package loaded behind. Loaded
// packages belong to the whole process, and two that share a unit exclude each other, so one left
// over could make a later test's load fail.
class DesignerPackages : public testing::Test {
protected:
  // One headless backend serves the whole suite, so message boxes may remain from earlier tests;
  // those that count them clear them first.
  static void SetUpTestSuite() { (void)Headless::Install(); }
  void SetUp() override {
    SetDesigner(true);
    FDir = fs::path(testing::TempDir()) / ("quorel_designer_packages_" + std::to_string(::getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    // The folder quorel is not made here: a test that skips WriteList starts with neither list nor
    // folder.
    FList = (FDir / "quorel" / "packages").string();
  }
  void TearDown() override {
    // The list is fetched anew after each unload, so no handle is used from a copy that is out of
    // date.
    for (auto all = LoadedPackages(); !all.empty(); all = LoadedPackages()) UnloadPackage(all.back());
    SetDesigner(false);
    fs::remove_all(FDir);
  }
  void WriteList(const std::string& Text) {
    fs::create_directories(fs::path(FList).parent_path());
    std::ofstream(FList, std::ios::binary) << Text;
  }
  static std::vector<std::string> LoadedNames(const TDesignerPackages& P) {
    std::vector<std::string> out;
    for (HPackage h : P.Loaded()) out.push_back(GetPackageInfo(h).Name);
    return out;
  }

  fs::path FDir;
  std::string FList;
};

TEST_F(DesignerPackages, TheListIsALineAPackageAndWhatIsNoListIsSaid) {
  struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Packages;
    std::string Problem; // "" for a list that is taken
  } rows[] = {
      {"comments, blanks and spaces", "# mine\n\n  Quorel3B \r\n/opt/x/My Pack.so\n",
       {"Quorel3B", "/opt/x/My Pack.so"}, ""},
      {"empty: nothing installed", "", {}, ""},
      {"binary", std::string("Quorel5\n\x7f" "ELF\x02\x01\x01\0\0", 15), {},
       "packages: line 2 is not a package name or path"},
      {"too long for a list", std::string(70000, 'x'), {}, "packages: Stream too large"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    WriteList(r.Text);
    const TPackageList list = ReadPackageList(FList);
    // Exists tells only that something is there; it holds for the refused lists too.
    EXPECT_TRUE(list.Exists);
    EXPECT_EQ(list.Packages, r.Packages);
    // Every string contains the empty one, so HasSubstr would pass here whatever the problem;
    // equality is needed.
    if (r.Problem.empty())
      EXPECT_EQ(list.Problem, "");
    else
      EXPECT_THAT(list.Problem, HasSubstr(r.Problem));
  }
  fs::remove(FList);
  EXPECT_FALSE(ReadPackageList(FList).Exists);
  fs::create_directories(FList);
  EXPECT_THAT(ReadPackageList(FList).Problem, HasSubstr("Is a directory"));
}

TEST_F(DesignerPackages, WritingReplacesTheListWholeOrLeavesIt) {
  // No folder holds FList yet, so this call also has to create it.
  WritePackageList(FList, {"Quorel3B", "/opt/my.so"});
  EXPECT_EQ(ReadPackageList(FList).Packages, (std::vector<std::string>{"Quorel3B", "/opt/my.so"}));
  // Through a symlink, the file it leads to.
  const fs::path real = FDir / "real-list";
  fs::rename(FList, real);
  fs::create_symlink(real, FList);
  // If the writer replaced FList itself, the link would turn into a plain file and real-list would
  // keep the two old entries.
  WritePackageList(FList, {"Quorel5"});
  EXPECT_TRUE(fs::is_symlink(FList));
  EXPECT_EQ(ReadPackageList(real.string()).Packages, std::vector<std::string>{"Quorel5"});
  // A folder that cannot take the new file: the old one stays as it was.
  if (::geteuid() != 0) {
    const std::string before = Slurp(real);
    // Without write permission no file can be added to FDir, though real-list itself could still
    // be rewritten in place; the throw shows that a new file is made first. Root is not held by
    // permissions, hence the condition.
    fs::permissions(FDir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WritePackageList(real.string(), {}), EFCreateError);
    // Given back at once, or the later steps and TearDown could not change the folder.
    fs::permissions(FDir, fs::perms::owner_all);
    EXPECT_EQ(Slurp(real), before);
  }
  // A file where the folder should be.
  const std::string blocked = (FDir / "file" / "packages").string();
  std::ofstream(FDir / "file") << "x";
  EXPECT_THROW(WritePackageList(blocked, {}), EFCreateError);
  // The three are quorel, real-list and file; a temporary file left by a failed write would be a
  // fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 3); // no leftovers
}

TEST_F(DesignerPackages, StartLoadsTheGivenOrTheInstalledOrQuorel5AndSaysWhatDidNotLoad) {
  {
    TDesignerPackages none(FList);
    EXPECT_TRUE(none.Start({}).empty());
    EXPECT_EQ(LoadedNames(none), std::vector<std::string>{"Quorel5"});
    EXPECT_EQ(none.Installed(), std::vector<std::string>{"Quorel5"});
    EXPECT_TRUE(none.RunArguments().empty()) << "the tool has Quorel5's units built in";
    // Quorel5 has to go before the next block, where Quorel3B would be refused for the unit both
    // contain.
    UnloadPackage(none.Loaded()[0]);
  }
  {
    WriteList("Quorel3B\nNoSuchPackage\n");
    TDesignerPackages listed(FList);
    const auto problems = listed.Start({});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("Package NoSuchPackage not found"));
    EXPECT_THAT(problems[0], HasSubstr("; the designer starts without it"));
    EXPECT_EQ(LoadedNames(listed), std::vector<std::string>{"Quorel3B"});
    // The list holds a bare name, but Run gets the file's full path, and the package that failed
    // gets no argument.
    EXPECT_EQ(listed.RunArguments(),
              (std::vector<std::string>{"--package", PackageDir + "/Quorel3B.so"}));
    UnloadPackage(listed.Loaded()[0]);
  }
  {
    // Two of the deliverables: the second is refused by the unit they share.
    TDesignerPackages given(FList);
    const auto problems = given.Start({"Quorel5", PackageDir + "/Quorel3B.so"});
    EXPECT_EQ(problems, std::vector<std::string>{
                            "Package Quorel3B cannot be loaded: it contains the unit Channels, which package Quorel5 contains already; the designer starts "
                            "without it"});
    EXPECT_EQ(LoadedNames(given), std::vector<std::string>{"Quorel5"});
    EXPECT_EQ(given.Installed(), std::vector<std::string>({"Quorel3B", "NoSuchPackage"}))
        << "the list is read all the same";
    UnloadPackage(given.Loaded()[0]);
  }
}

TEST_F(DesignerPackages, AListThatCannotBeReadStartsQuorel5AndIsLeftAsItIs) {
  const std::string junk("\x01\x02junk", 6);
  WriteList(junk);
  TDesignerPackages p(FList);
  const auto problems = p.Start({});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("the list of installed packages cannot be read: " + FList +
                                     ": line 1 is not a package name or path"));
  EXPECT_EQ(LoadedNames(p), std::vector<std::string>{"Quorel5"});
  // Both calls would normally change the list. Quorel5 goes first because Quorel3B cannot load
  // beside it.
  p.Remove(p.Loaded()[0]);
  (void)p.Install("Quorel3B");
  EXPECT_EQ(Slurp(FList), junk);
}

TEST_F(DesignerPackages, InstallAndRemoveLoadAndRememberAndRefuseWhatTheLoaderRefuses) {
  // An empty list means nothing installed, unlike a missing one, which brings in Quorel5.
  WriteList("");
  TDesignerPackages p(FList);
  EXPECT_TRUE(p.Start({}).empty());
  EXPECT_TRUE(p.Loaded().empty());
  EXPECT_FALSE(FindPalettePage("Quorel"));

  HPackage q = p.Install("Quorel3B");
  EXPECT_TRUE(FindPalettePage("Quorel"));
  EXPECT_EQ(ReadPackageList(FList).Packages, std::vector<std::string>{"Quorel3B"});
  // Once is enough, by name or by path.
  EXPECT_EQ(p.Install(PackageDir + "/Quorel3B.so"), q);
  EXPECT_EQ(p.Loaded().size(), 1u);
  EXPECT_EQ(ReadPackageList(FList).Packages, std::vector<std::string>{"Quorel3B"});

  // Quorel5 shares a unit with Quorel3B; a refused package must not reach the list, or the next
  // start would try it again.
  EXPECT_THROW((void)p.Install("Quorel5"), EPackageError);
  EXPECT_EQ(ReadPackageList(FList).Packages, std::vector<std::string>{"Quorel3B"});

  // A layer on a form holds the package.
  auto form = std::make_unique<TForm>(nullptr);
  (void)GetClass("TLayer")->Create(form.get());
  EXPECT_THROW(p.Remove(q), EPackageError);
  EXPECT_EQ(p.Loaded().size(), 1u);
  EXPECT_EQ(ReadPackageList(FList).Packages, std::vector<std::string>{"Quorel3B"});
  // The form owns the layer, so freeing it destroys the last TLayer and the package can go.
  form.reset();
  p.Remove(q);
  EXPECT_TRUE(p.Loaded().empty());
  EXPECT_FALSE(FindPalettePage("Quorel"));
  EXPECT_TRUE(ReadPackageList(FList).Packages.empty());
}

TEST_F(DesignerPackages, TheDialogListsInstallsAndRemoves) {
  auto& backend = dynamic_cast<Headless::THeadlessBackend&>(Backend());
  WriteList("Quorel3B\nMissingPackage\n");
  TDesignerPackages p(FList);
  (void)p.Start({});
  int unloads = 0, changes = 0;
  TPackagesDialog dialog(nullptr, p);
  dialog.OnBeforeUnload = [&] { ++unloads; };
  dialog.OnAfterChange = [&] { ++changes; };
  ASSERT_EQ(dialog.List()->Count(), 2);
  EXPECT_EQ(dialog.List()->Items(0), "Quorel3B - Quorel Components");
  EXPECT_EQ(dialog.List()->Items(1), "MissingPackage - not loaded");
  EXPECT_EQ(dialog.Details()->Caption(), PackageDir + "/Quorel3B.so");

  // The unit rule refuses Quorel5 beside Quorel3B, in a message box; the list stays.
  backend.ClearMessageBoxes();
  // Install() asks for a file; the answer has to be queued beforehand, as nobody is there to give
  // it.
  QueueDialogAnswer(TDialogAnswer::File(PackageDir + "/Quorel5.so"));
  dialog.Install();
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].Caption, "Install Package");
  EXPECT_THAT(backend.MessageBoxes()[0].Text,
              HasSubstr("it contains the unit Channels, which package Quorel3B contains already"));
  EXPECT_EQ(dialog.List()->Count(), 2);

  // Forgetting the one that did not load, then removing Quorel3B: the inspector is told.
  dialog.List()->SetItemIndex(1);
  dialog.RemoveSelected();
  // MissingPackage was never loaded, so removing it unloads nothing and OnBeforeUnload stays
  // silent.
  EXPECT_EQ(unloads, 0);
  dialog.List()->SetItemIndex(0);
  dialog.RemoveSelected();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(dialog.List()->Count(), 0);
  EXPECT_EQ(dialog.Details()->Caption(), "No packages are installed.");
  EXPECT_FALSE(dialog.Button("Remove")->Enabled());

  QueueDialogAnswer(TDialogAnswer::File(PackageDir + "/QuorelD3.so"));
  dialog.Install();
  ASSERT_EQ(dialog.List()->Count(), 1);
  EXPECT_EQ(dialog.List()->Items(0), "QuorelD3 - Quorel Package");
  // Chosen by file, the package is remembered by its path, not by its name.
  EXPECT_EQ(ReadPackageList(FList).Packages, std::vector<std::string>{PackageDir + "/QuorelD3.so"});
  // Four actions ran since the handler was set: the refused install, two removals and the last
  // install.
  EXPECT_EQ(changes, 4);
}

// In the designer's windows: a package installed through the dialog shows on the palette
// and in the inspector, Run passes it on, and removing it is refused while the designed form
// holds its layer, then takes its page, its editors and its Run argument away.
TEST_F(DesignerPackages, TheDialogKeepsTheDesignersWindowsInStep) {
  auto& backend = dynamic_cast<Headless::THeadlessBackend&>(Backend());
  WriteList("");
  TDesignerPackages p(FList);
  (void)p.Start({});
  auto designer = TFormDesigner::NewForm();
  TPaletteWindow palette(nullptr);
  palette.Setup(*designer, "");
  TObjectInspector inspector(nullptr);
  palette.SetInspector(&inspector);
  const std::vector<std::string> run{"quorel", "show"};
  TPackagesDialog dialog(nullptr, p);
  // run is the base command; package arguments are appended to it, and the last check expects it
  // back unchanged.
  ConnectPackagesDialog(dialog, p, palette, inspector, run);

  dialog.Install("Quorel3B");
  EXPECT_TRUE(palette.ShowPage("Quorel"));
  EXPECT_EQ(palette.RunCommand,
            (std::vector<std::string>{"quorel", "show", "--package", PackageDir + "/Quorel3B.so"}));
  TComponent* layer = designer->PlaceComponent(GetClass("TLayer"), nullptr, {8, 8, 108, 108});
  designer->Select(layer);
  // ASSERT, because RowValue below needs a valid row; FindRow gives -1 when there is none.
  ASSERT_GE(inspector.FindRow("Mask"), 0);
  EXPECT_EQ(inspector.RowValue(inspector.FindRow("Mask")), "(None)");

  backend.ClearMessageBoxes();
  dialog.List()->SetItemIndex(0);
  dialog.RemoveSelected();
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_THAT(backend.MessageBoxes()[0].Text, HasSubstr("(Form1.Layer1: TLayer)"));
  EXPECT_GE(inspector.FindRow("Mask"), 0) << "the inspector follows the selection again";

  // Frees the layer that held the package. The dialog's selection has outlived the refusal, so
  // RemoveSelected needs no new index.
  designer->DeleteSelection();
  dialog.RemoveSelected();
  EXPECT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_FALSE(palette.ShowPage("Quorel"));
  EXPECT_EQ(inspector.FindRow("Mask"), -1);
  EXPECT_GE(inspector.FindRow("Caption"), 0) << "the form's own rows";
  EXPECT_EQ(palette.RunCommand, run);
}

} // namespace
