// File dialogs on a temporary folder tree: the model's listing, filters and typed names,
// scripted answers, and the dialog itself driven through injected input.

#include "DialogTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/dialogs/FileDialogForm.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/graphics/codecs/Codecs.h"
#include "tests/support/Golden.h"

namespace Platform::Testing {
namespace {

// Wraps folder names in brackets, so that comparing one list checks the order of the entries and
// which of them are folders.
std::vector<std::string> Names(const TFileModel& M) {
  std::vector<std::string> out;
  for (const TFileEntry& e : M.Entries()) out.push_back(e.IsFolder ? "[" + e.Name + "]" : e.Name);
  return out;
}

// Builds an opaque test picture, four bytes to a pixel, with colours computed from the position
// alone. The same size gives the same bytes in each run, which the golden image needs. W is
// widened before the multiplication so that the byte count is worked out in size_t and not in 32
// bits.
Codecs::TImage Picture(int32_t W, int32_t H) {
  Codecs::TImage i;
  i.Width = W, i.Height = H;
  i.Pixels.resize(static_cast<size_t>(W) * H * 4);
  // p is a byte offset, not a pixel number. Pixel 10 has p = 40, so its first byte is 280 cut to
  // eight bits, 24, and its third is 40 / 5 = 8.
  for (size_t p = 0; p < i.Pixels.size(); p += 4) {
    i.Pixels[p] = static_cast<uint8_t>(p * 7);
    i.Pixels[p + 1] = 128;
    i.Pixels[p + 2] = static_cast<uint8_t>(p / 5);
    i.Pixels[p + 3] = 255;
  }
  return i;
}

// Gives each test a small tree and a model standing at its root. The root shows two folders and
// three files; the two names that start with a dot are there to be left out of listings. The
// counts of 5 in the tests below rest on this tree, so a file added here changes them.
class FileModelTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This makes Pictures as well as old. It has to come before sun.png is written, because an
    // output stream does not create missing folders.
    Tree.Folder("Pictures/old");
    Tree.Folder("music");
    Tree.Folder(".hidden");
    // The files are made out of order and with extensions in both cases, so a listing that depends
    // on creation order or on exact case shows up.
    Tree.File("b.BMP");
    Tree.File("a.bmp");
    Tree.File("notes.txt");
    Tree.File("Pictures/sun.png");
    Tree.File(".secret.bmp");
  }
  // Returns a model with three filters (index 0 bitmaps, 1 text, 2 everything) and the default
  // extension bmp. The check is an EXPECT because ASSERT needs a function that returns void.
  TFileModel Model(TFileModel::TKind Kind = TFileModel::TKind::fmOpen, bool MustExist = false,
                   bool Prompt = false) {
    TFileModel m({Kind, "bmp", MustExist, true, Prompt},
                 "Bitmaps (*.bmp)|*.bmp|Text|*.txt;*.md|All|*.*", 0);
    EXPECT_TRUE(m.SetFolder(Tree.Path()));
    return m;
  }
  // As a member the tree lives until after TearDown. A TNoFileOverride local to a test body is
  // gone by then, so the cleanup runs with the process's usual powers.
  TTempTree Tree{"files"};
};

TEST_F(FileModelTest, FoldersComeFirstThenTheFilesTheFilterTakes) {
  TFileModel m = Model();
  // The order ignores case: by character codes the capital P of Pictures would come before the m
  // of music.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"[music]", "[Pictures]", "a.bmp", "b.BMP"}));
  m.SetFilterIndex(1);
  EXPECT_EQ(Names(m), (std::vector<std::string>{"[music]", "[Pictures]", "notes.txt"}));
  m.SetFilterIndex(2);
  // Two folders and a.bmp, b.BMP and notes.txt. The pattern *.* does not bring in .hidden or
  // .secret.bmp.
  EXPECT_EQ(Names(m).size(), 5u);
  // The chosen filter stays in force when the folder changes: sun.png is listed because index 2 is
  // still set.
  ASSERT_TRUE(m.Enter("Pictures"));
  EXPECT_EQ(Names(m), (std::vector<std::string>{"[old]", "sun.png"}));
  ASSERT_TRUE(m.Up());
  EXPECT_EQ(m.Folder(), Tree.Path());

  // A filter is a label and its patterns, parted by a bar; several patterns are parted by
  // semicolons. A bar at the end starts no further filter, and a label with no patterns takes
  // everything.
  const struct {
    const char* Filter;
    size_t Count;
    const char* FirstPattern;
  } filters[] = {{"", 0, ""},
                 {"Bitmaps (*.bmp)|*.bmp", 1, "*.bmp"},
                 {"Pictures|*.png; *.jpg|", 1, "*.png"},
                 {"Everything", 1, "*"}};
  for (auto& f : filters) {
    auto parsed = ParseFilter(f.Filter);
    ASSERT_EQ(parsed.size(), f.Count) << f.Filter;
    // An empty filter text gives an empty list, where element 0 does not exist.
    if (f.Count) {
      EXPECT_EQ(parsed[0].Patterns[0], f.FirstPattern) << f.Filter;
    }
  }
}

TEST_F(FileModelTest, TypedNamesPathsAndWildcards) {
  using A = TFileModel::TAccept;
  // One model serves the whole test, so each step starts in the folder the step before left.
  TFileModel m = Model();
  EXPECT_EQ(m.Accept("  "), A::faNothing);
  EXPECT_EQ(m.Accept("Pictures"), A::faNavigated);
  EXPECT_EQ(m.Folder(), Tree.Path("Pictures"));
  EXPECT_EQ(m.Accept(".."), A::faNavigated);
  // A typed wildcard takes the place of the filter for the listing: notes.txt appears although
  // filter 0 takes bitmaps. The answer is faNavigated even though the folder is the same.
  EXPECT_EQ(m.Accept("*.txt"), A::faNavigated);
  EXPECT_EQ(Names(m), (std::vector<std::string>{"[music]", "[Pictures]", "notes.txt"}));
  // A full path ending in a pattern changes the folder and the listing in one step.
  EXPECT_EQ(m.Accept(Tree.Path("Pictures") + "/*.png"), A::faNavigated);
  EXPECT_EQ(Names(m), (std::vector<std::string>{"[old]", "sun.png"}));
  // Back to the root, since the relative names below are resolved against the current folder.
  m.Up();
  // DefaultExt goes on a name without one, not on one with its own.
  EXPECT_EQ(m.Accept("new"), A::faDone);
  EXPECT_EQ(m.FileName(), Tree.Path("new.bmp"));
  EXPECT_EQ(m.Accept("Pictures/sun.png"), A::faDone);
  EXPECT_EQ(m.FileName(), Tree.Path("Pictures/sun.png"));
  // MustExist is off here, so a missing file would pass, as new did above. It is the missing
  // folder that is refused.
  EXPECT_EQ(m.Accept("nowhere/x.bmp"), A::faRefused);
  EXPECT_NE(m.Error().find("does not exist"), std::string::npos) << m.Error();
  // The model looks up the home folder when it meets the ~, so setting the variable after the
  // model was made still counts.
  setenv("HOME", Tree.Path("music").c_str(), 1);
  EXPECT_EQ(m.Accept("~"), A::faNavigated);
  EXPECT_EQ(m.Folder(), Tree.Path("music"));
}

TEST_F(FileModelTest, MustExistAndTheOverwritePrompt) {
  using A = TFileModel::TAccept;
  TFileModel open = Model(TFileModel::TKind::fmOpen, true);
  // The default extension is added before the check for the file, which is why the message names
  // missing.bmp.
  EXPECT_EQ(open.Accept("missing"), A::faRefused);
  EXPECT_NE(open.Error().find("missing.bmp does not exist"), std::string::npos) << open.Error();
  EXPECT_EQ(open.Accept("a"), A::faDone);
  TFileModel save = Model(TFileModel::TKind::fmSave, false, true);
  // The model does not ask the user itself. It returns faConfirm and leaves the text in Question()
  // for its caller to show.
  EXPECT_EQ(save.Accept("a"), A::faConfirm);
  EXPECT_NE(save.Question().find("already exists"), std::string::npos);
  EXPECT_EQ(save.Accept("fresh"), A::faDone);
}

TEST_F(FileModelTest, AnUnreadableFolderOrFileIsReportedNotThrown) {
  Tree.Folder("locked");
  Tree.File("locked.bmp");
  chmod(Tree.Path("locked").c_str(), 0);
  chmod(Tree.Path("locked.bmp").c_str(), 0);
  // Must come before the model touches the folder: with root's powers, mode 0 would stop nothing
  // and both refusals would fail to appear.
  TNoFileOverride asUser;
  TFileModel m = Model();
  EXPECT_FALSE(m.Enter("locked"));
  EXPECT_NE(m.Error().find("Cannot read the folder"), std::string::npos) << m.Error();
  EXPECT_EQ(m.Folder(), Tree.Path()); // still where it was
  // The file exists and MustExist is off, so this refusal comes from trying whether the file can
  // be read.
  EXPECT_EQ(m.Accept("locked.bmp"), TFileModel::TAccept::faRefused);
  EXPECT_NE(m.Error().find("Cannot read"), std::string::npos) << m.Error();
}

// The save dialog says it before the program has something to write and nowhere to put it.
TEST_F(FileModelTest, SavingNeedsAFileOrAFolderTheUserMayWrite) {
  using A = TFileModel::TAccept;
  Tree.Folder("shut");
  Tree.File("kept.bmp");
  // 0555 lets the folder be entered and listed but no file be made in it; 0444 lets the file be
  // read but not written.
  chmod(Tree.Path("shut").c_str(), 0555);
  chmod(Tree.Path("kept.bmp").c_str(), 0444);
  TNoFileOverride asUser;
  TFileModel save = Model(TFileModel::TKind::fmSave, false, true);
  // For a name not yet taken the folder's permission decides. For kept.bmp below, which exists,
  // the file's own does.
  EXPECT_EQ(save.Accept("shut/new"), A::faRefused);
  EXPECT_NE(save.Error().find("Cannot make files in the folder " + Tree.Path("shut") +
                              ": Permission denied"),
            std::string::npos)
      << save.Error();
  // The write check comes before the overwrite question. Otherwise this would be faConfirm, and
  // the user would agree to something that cannot be done.
  EXPECT_EQ(save.Accept("kept"), A::faRefused);
  EXPECT_NE(save.Error().find("Cannot write " + Tree.Path("kept.bmp") + ": Permission denied"),
            std::string::npos)
      << save.Error();
  EXPECT_EQ(save.Accept("a"), A::faConfirm) << "a file the user may write is asked about";
  EXPECT_EQ(save.Accept("fresh"), A::faDone);
  // Opening asks nothing of the sort.
  EXPECT_EQ(Model().Accept("kept"), A::faDone);
  // The dropped capabilities are not needed for this: a file's owner may change its mode.
  chmod(Tree.Path("shut").c_str(), 0755);
}

// Scripted answers ----------------------------------------------------------------------

TEST_F(FileModelTest, ScriptedAnswersGoThroughTheSameChecks) {
  TOpenPictureDialog open(nullptr);
  open.SetTitle("Import Channel (Palette Bitmat)");
  open.SetFilter("Bitmaps (*.bmp)|*.bmp");
  open.SetDefaultExt("bmp");
  open.SetInitialDir(Tree.Path());
  open.SetOptions({ofHideReadOnly, ofFileMustExist});
  // Answers are taken in the order they were queued, one for each Execute. The first becomes a.bmp
  // through the default extension, the second fails ofFileMustExist, the third cancels.
  QueueDialogAnswer(TDialogAnswer::File("a"));
  QueueDialogAnswer(TDialogAnswer::File("missing"));
  QueueDialogAnswer(TDialogAnswer::Cancel());
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), Tree.Path("a.bmp"));
  // A refused answer ends Execute with false and leaves its reason in the log. The dialog does not
  // go on to the next answer, so Cancel is left for the third call.
  EXPECT_FALSE(open.Execute());
  EXPECT_FALSE(open.Execute());
  // Neither the refusal nor the cancel touched the name from the first run.
  EXPECT_EQ(open.FileName(), Tree.Path("a.bmp"));
  ASSERT_EQ(ExecutedDialogs().size(), 3u);
  EXPECT_EQ(ExecutedDialogs()[0].Title, "Import Channel (Palette Bitmat)");
  EXPECT_EQ(ExecutedDialogs()[0].ClassName, "TOpenPictureDialog");
  EXPECT_NE(ExecutedDialogs()[1].Refusal.find("does not exist"), std::string::npos);

  TSaveDialog save(nullptr);
  save.SetInitialDir(Tree.Path());
  save.SetDefaultExt(".bmp");
  save.SetOptions({ofOverwritePrompt});
  // This queue is separate from the dialog answers: one supplies the file name, the other answers
  // the overwrite question that the name raises. No makes Execute return false.
  Backend->QueueMessageBoxAnswer(IDNO);
  QueueDialogAnswer(TDialogAnswer::File("b.BMP"));
  EXPECT_FALSE(save.Execute());
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_NE(Backend->MessageBoxes()[0].Text.find("already exists"), std::string::npos);
  QueueDialogAnswer(TDialogAnswer::File("b.BMP")); // the box answers Yes this time
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), Tree.Path("b.BMP"));
  // The caller set ofOverwritePrompt alone; this flag is a result that the dialog adds to its own
  // options.
  EXPECT_TRUE(save.Options().Contains(ofExtensionDifferent)); // BMP is not bmp
}

TEST_F(FileModelTest, DialogsAndTheirOptionsAreKeptInFormFiles) {
  Form->SetName("ChannelEdit");
  // The form is the owner of both dialogs, so the test does not delete them.
  auto* open = new TOpenPictureDialog(Form.get());
  open->SetName("OpenChannel");
  open->SetTitle("Import Channel (Palette Bitmat)");
  open->SetFilter("Bitmaps (*.bmp)|*.bmp");
  open->SetDefaultExt("bmp");
  open->SetOptions({ofHideReadOnly, ofFileMustExist});
  auto* plain = new TSavePictureDialog(Form.get());
  plain->SetName("SaveChannel");
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("Options = [ofHideReadOnly, ofFileMustExist]"), std::string::npos) << text;
  EXPECT_NE(text.find("Filter = 'Bitmaps (*.bmp)|*.bmp'"), std::string::npos) << text;
  // The picture dialogs' own filter is their default and stays out.
  const size_t save = text.find("object SaveChannel");
  // The search starts at SaveChannel because OpenChannel, written earlier, has a Filter line of
  // its own. SaveChannel therefore has to stay the last component created.
  EXPECT_EQ(text.find("Filter", save), std::string::npos) << text;
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* back = As<TOpenPictureDialog>(copy.FindComponent("OpenChannel"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Title(), "Import Channel (Palette Bitmat)");
  EXPECT_EQ(back->Options(), (TOpenOptions{ofHideReadOnly, ofFileMustExist}));
  // Nothing in the text sets this filter, so it has to come from the constructor of the dialog
  // being read.
  EXPECT_EQ(As<TSavePictureDialog>(copy.FindComponent("SaveChannel"))->Filter(), GraphicFilter());
}

// The dialog itself -----------------------------------------------------------------------

class FileDialogFormTest : public FileModelTest {
protected:
  // Use this inside an After callback: the form exists while Execute runs and Form() is null again
  // afterwards. The cast is unchecked, so D has to be one of the file dialogs.
  TFileDialogForm* DialogForm(TCommonDialog& D) { return static_cast<TFileDialogForm*>(D.Form()); }
};

// Execute does not return until the dialog closes, so the input is queued first with
// Backend->After and runs while the dialog is open. The callbacks store what they see in locals,
// which are checked once Execute is back.
TEST_F(FileDialogFormTest, TypingANameAndReturnConfirmsOverTheActiveForm) {
  ShowForm();
  TOpenDialog d(nullptr);
  d.SetInitialDir(Tree.Path());
  d.SetDefaultExt("bmp");
  d.SetOptions({ofHideReadOnly, ofFileMustExist});
  bool centred = false, listed = false;
  std::string shown;
  Backend->After(10, [&] {
    TFileDialogForm* f = DialogForm(d);
    ASSERT_TRUE(f);
    const TRect r = f->BoundsRect(), o = Form->BoundsRect();
    // Left + Right is twice the centre, which avoids a division. An odd difference between the two
    // widths leaves the sums 1 apart, hence the tolerance.
    centred = std::abs((r.Left + r.Right) - (o.Left + o.Right)) <= 1;
    // The five entries are the three visible files and the two folders.
    listed = f->FileList->Count() == 5; // no filter: every file
    // A missing name first: the dialog says so and stays.
    Type("nothing");
    Key(VK_RETURN);
  });
  Backend->After(20, [&] {
    TFileDialogForm* f = DialogForm(d);
    shown = f->MessageLabel->Caption();
    Key('A'); // not Ctrl: nothing; then select all and type over it
    // The refused name is still in the field. Without selecting it, the new letter would be added
    // to it instead of replacing it.
    Backend->KeyDown(VK_CONTROL);
    Key('A');
    Backend->KeyUp(VK_CONTROL);
    Type("a");
    Key(VK_RETURN);
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_TRUE(centred);
  EXPECT_TRUE(listed);
  EXPECT_NE(shown.find("nothing.bmp does not exist"), std::string::npos) << shown;
  EXPECT_EQ(d.FileName(), Tree.Path("a.bmp"));
  // The dialog's form is gone and the window below takes input again.
  EXPECT_EQ(d.Form(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

TEST_F(FileDialogFormTest, FoldersOpenByDoubleClickAndEscapeCancels) {
  TOpenDialog d(nullptr);
  d.SetInitialDir(Tree.Path());
  d.SetFilter("All|*.*");
  std::string folder;
  int entries = -1;
  Backend->After(10, [&] {
    TFileDialogForm* f = DialogForm(d);
    const int i = f->FileList->IndexOf("Pictures");
    const TRect r = f->FileList->ItemRect(i);
    // ItemRect is in the list's client coordinates while Click takes screen coordinates. The small
    // offsets put the point inside the row.
    const TPoint p = f->FileList->ClientToScreen({r.Left + 30, r.Top + 3});
    // Two clicks with no time between them count as a double click.
    Backend->Click(p);
    Backend->Click(p);
  });
  Backend->After(20, [&] {
    TFileDialogForm* f = DialogForm(d);
    // Read before the click on Up, which leaves the folder. The two entries expected are old and
    // sun.png.
    folder = f->FolderLabel->Caption();
    entries = f->FileList->Count();
    Backend->Click(f->UpButton->ClientToScreen({5, 5}));
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(folder, Tree.Path("Pictures"));
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(d.FileName(), "");
}

TEST_F(FileDialogFormTest, ThePictureDialogPreviewsBmpPngAndJpegWithTheirSize) {
  // Width and height differ in each picture, so a decoder or label that swaps them is noticed.
  Tree.File("p.bmp", Codecs::EncodeBmp24(Picture(30, 20)));
  Tree.File("q.png", Codecs::EncodePng(Picture(12, 40)));
  Tree.File("r.jpg", Codecs::EncodeJpeg(Picture(300, 200)));
  Tree.File("broken.png", std::string("not a png"));
  TOpenPictureDialog d(nullptr);
  d.SetInitialDir(Tree.Path());
  std::vector<std::string> sizes;
  std::string why;
  // Selects a file with one click and notes the size label. Pending messages are handled before
  // the label is read, so that it belongs to this file and not to the one before.
  auto pick = [&](const char* Name) {
    TFileDialogForm* f = DialogForm(d);
    const TRect r = f->FileList->ItemRect(f->FileList->IndexOf(Name));
    Backend->Click(f->FileList->ClientToScreen({r.Left + 30, r.Top + 3}));
    Backend->ProcessMessages();
    sizes.push_back(f->SizeLabel->Caption());
  };
  Backend->After(10, [&] {
    for (const char* n : {"p.bmp", "q.png", "r.jpg", "broken.png"}) {
      Backend->Sleep(600); // no double clicks
      pick(n);
    }
    // broken.png was picked last, so this is the preview's message about it; its size label is
    // empty.
    why = DialogForm(d)->Preview->Message();
    Key(VK_RETURN); // broken.png is in the name field: confirmed, as it exists
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(sizes, (std::vector<std::string>{"30 x 20", "12 x 40", "300 x 200", ""}));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(d.FileName(), Tree.Path("broken.png"));
}

// A file whose header claims a picture beyond the preview's limit is not decoded: its size
// is shown with a word instead of the picture. Each file here is its header alone.
TEST_F(FileDialogFormTest, ThePreviewDecodesNoPictureLargerThanItsLimit) {
  // Lowest byte first, as BMP stores numbers: le(5000, 4) gives 88 13 00 00 in hex. A negative
  // value is cut to its low bytes, so le(-4000, 4) gives 60 F0 FF FF, its two's complement.
  auto le = [](uint64_t V, int Bytes) {
    std::string b;
    for (int i = 0; i < Bytes; ++i) b += static_cast<char>((V >> (8 * i)) & 0xFF);
    return b;
  };
  // Highest byte first, as PNG and JPEG store numbers: be(4097, 4) gives 00 00 10 01.
  auto be = [](uint64_t V, int Bytes) {
    std::string b;
    for (int i = Bytes - 1; i >= 0; --i) b += static_cast<char>((V >> (8 * i)) & 0xFF);
    return b;
  };
  // The 14 bytes of the BMP file header: the signature, eight zero bytes, and the offset of the
  // pixels.
  const std::string bmpFile = "BM" + le(0, 8) + le(54, 4);
  // The negative height marks rows stored top-down, and the size shown drops the sign. The short
  // BMP header has 16-bit sides, so 65535 must be read as unsigned. The JFIF bytes contain zeros,
  // so their length is given; a plain literal would end at the first one.
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Size;
  } rows[] = {
      {"info.bmp", bmpFile + le(40, 4) + le(5000, 4) + le(-4000, 4) + le(1, 2) + le(24, 2),
       "5000 x 4000"},
      {"core.bmp", bmpFile + le(12, 4) + le(65535, 2) + le(300, 2) + le(1, 2) + le(8, 2),
       "65535 x 300"},
      {"big.png", "\x89PNG\r\n\x1a\n" + be(13, 4) + "IHDR" + be(4097, 4) + be(4097, 4) + "\x08\x02",
       "4097 x 4097"},
      // An APP0 segment before the frame header, which says height 4100, width 8200.
      {"big.jpg",
       "\xFF\xD8\xFF\xE0" + be(16, 2) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) + "\xFF\xC0" +
           be(17, 2) + "\x08" + be(4100, 2) + be(8200, 2) + "\x03",
       "8200 x 4100"},
  };
  TForm owner(nullptr);
  auto* preview = new TPicturePreview(&owner);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    Tree.File(r.Name, r.Bytes);
    preview->ShowFile(Tree.Path(r.Name));
    EXPECT_EQ(preview->Message(), "Too large to preview");
    EXPECT_EQ(std::to_string(preview->PictureSize().X) + " x " +
                  std::to_string(preview->PictureSize().Y),
              r.Size);
    // The size came from the header alone: no picture object was made.
    EXPECT_EQ(preview->Picture()->Graphic(), nullptr);
  }
  // At the limit the file is decoded, and this one, a header alone, is then refused by the
  // decoder in its own words.
  Tree.File("edge.png", "\x89PNG\r\n\x1a\n" + be(13, 4) + "IHDR" + be(4096, 4) + be(4096, 4));
  preview->ShowFile(Tree.Path("edge.png"));
  EXPECT_NE(preview->Message(), "Too large to preview");
  EXPECT_NE(preview->Message(), "");
}

TEST_F(FileDialogFormTest, AnUnreadableStartFolderIsSaidInTheDialog) {
  Tree.Folder("locked");
  chmod(Tree.Path("locked").c_str(), 0);
  // Has to be in force during Execute, which is when the start folder is read.
  TNoFileOverride asUser;
  TSaveDialog d(nullptr);
  d.SetInitialDir(Tree.Path("locked"));
  std::string said;
  Backend->After(10, [&] {
    said = DialogForm(d)->MessageLabel->Caption();
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(d.Execute());
  EXPECT_NE(said.find("Cannot read the folder " + Tree.Path("locked")), std::string::npos) << said;
}

TEST_F(FileDialogFormTest, TheOpenPictureDialogLooksAsDesigned) {
  TTempTree fixed("golden");
  (void)fixed;
  // The path has no process id in it because the dialog shows its folder, and the captured image
  // must be the same in each run.
  const std::string root = "/tmp/quorel-golden-pictures";
  fs::remove_all(root);
  fs::create_directories(root + "/Icons");
  fs::create_directories(root + "/Masks");
  for (const char* n : {"frame.bmp", "glyph.bmp"}) {
    std::vector<uint8_t> bytes = Codecs::EncodeBmp24(Picture(48, 32));
    std::ofstream(root + "/" + n, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  TOpenPictureDialog d(nullptr);
  d.SetTitle("Import Channel (Palette Bitmat)");
  d.SetFilter("Bitmaps (*.bmp)|*.bmp");
  d.SetInitialDir(root);
  d.SetFileName("glyph.bmp");
  TWindowImage img;
  Backend->After(10, [&] {
    TFileDialogForm* f = DialogForm(d);
    // Captured inside the callback, as the window is gone once Execute returns.
    img = CaptureWindow(f->Handle());
    EXPECT_EQ(img, RenderFromScratch(f->Handle()));
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(d.Execute());
  fs::remove_all(root);
  Codecs::TImage out;
  out.Width = img.Width, out.Height = img.Height;
  // The low byte of each window pixel goes first and the alpha is set to 255: 0x00C08040 becomes
  // 40 80 C0 FF in hex.
  for (uint32_t p : img.Pixels)
    out.Pixels.insert(out.Pixels.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                         static_cast<uint8_t>(p >> 16), 255});
  EXPECT_GOLDEN(out, "file_dialog_open_picture");
}

} // namespace
} // namespace Platform::Testing
