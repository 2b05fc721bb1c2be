// The screen invariant: after any sequence of changes to a stack of overlapping layer
// controls, with the messages processed, the screen equals the same form built anew and
// painted once, and equals a from-scratch repaint of the form itself.
//
// Sequences come from fixed seeds. A failure names its seed and the changes made; set
// QUOREL_LAYER_SEED=<seed> to run that sequence alone.

#include "LayerTestSupport.h"

#include <cstdlib>
#include <random>
#include <sstream>

namespace Quorel::Testing {
namespace {

// Each seed gets a new form with the same starting layout. Build fills Layers and Masks, Change
// alters one random layer, and Run compares the screen after each step.
class LayerInvariantTest : public LayerTest {
protected:
  static void SavePng(const std::string& Name, const TWindowImage& Image) {
    const std::vector<uint8_t> png = Headless::EncodePng(Image);
    TFileStream f(Name, fmCreate);
    f.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
  }

  void Build() {
    auto* panel = new TPanel(Form.get());
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clTeal);
    panel->SetBounds(0, 70, 90, 50);
    panel->SetParent(Form.get());
    const TRect places[] = {Bounds(5, 5, 70, 60), Bounds(30, 20, 80, 70), Bounds(60, 40, 90, 70),
                            Bounds(20, 50, 60, 60)};
    // The position in Layers is the number a failure prints. It follows creation, not the current
    // stacking, and the nested layer below needs entry 1 to exist already.
    for (const TRect& r : places) Layers.push_back(Add(Form.get(), r, clNone));
    Layers.push_back(Add(Layers[1], Bounds(10, 10, 40, 40), clNone)); // nested
    Layers.push_back(Add(panel, Bounds(40, 5, 50, 40), clNone));      // inside a panel
    // The formulas stay within a byte without wrapping: the largest values are 240 here, 239 in
    // the 20 x 12 mask and 252 in the 64 x 64 one, while the 9 x 7 mask wraps by its modulo.
    Masks.push_back(
        MakeMask(3, 3, [](int x, int y) { return static_cast<uint8_t>(40 + 80 * x + 20 * y); }));
    Masks.push_back(
        MakeMask(9, 7, [](int x, int y) { return static_cast<uint8_t>((x * 29 + y * 41) % 256); }));
    Masks.push_back(
        MakeMask(20, 12, [](int x, int y) { return static_cast<uint8_t>(x * 12 + y); }));
    Masks.push_back(MakeMask(1, 1, [](int, int) { return 250; }));
    Masks.push_back(
        MakeMask(64, 64, [](int x, int y) { return static_cast<uint8_t>((x ^ y) * 4); }));
  }

  // Makes one random change and says what it was.
  std::string Change(std::mt19937& Rng) {
    // Returns 0 to N - 1, so N must be positive. Every draw advances the shared generator: adding,
    // removing or reordering one changes what each seed does from there on.
    auto pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
    TLayer* l = Layers[static_cast<size_t>(pick(static_cast<int>(Layers.size())))];
    std::ostringstream what;
    what << "layer " << (std::find(Layers.begin(), Layers.end(), l) - Layers.begin()) << ": ";
    static constexpr TColor colours[] = {clNone, clRed, clBlue, clLime, clWhite, 0x336699, clNone};
    static constexpr const char* captions[] = {"", "Hi", "Two\nlines", "Layer"};
    switch (pick(13)) {
    case 0: {
      const TColor c = colours[pick(7)];
      l->SetColor(c);
      what << "Color " << c;
      break;
    }
    case 1: {
      // Two declarators are evaluated in order, so the draws keep a fixed sequence. The offset
      // runs from -3 to 8, negative values included.
      const int k = pick(4), v = pick(12) - 3;
      l->SetOffset(k, v);
      what << "Offset " << k << " = " << v;
      break;
    }
    case 2: {
      const char* c = captions[pick(4)];
      l->SetCaption(c);
      what << "Caption '" << c << "'";
      break;
    }
    case 3: {
      const auto fx = static_cast<TTextFX>(pick(3));
      l->SetCaptionFX(fx);
      what << "CaptionFX " << int(fx);
      break;
    }
    case 4: {
      const auto a = static_cast<TAligns>(aCenter + pick(9));
      l->SetCaptionAlign(a);
      what << "CaptionAlign " << int(a);
      break;
    }
    case 5: {
      // One number past the last mask stands for no mask: with five masks, 5 clears it and is
      // logged as "Mask 5".
      const int m = pick(static_cast<int>(Masks.size()) + 1);
      l->SetMask(m < static_cast<int>(Masks.size()) ? Masks[static_cast<size_t>(m)].get()
                                                    : nullptr);
      what << "Mask " << m;
      break;
    }
    case 6: {
      const auto a = static_cast<TAligns>(pick(15));
      l->SetMaskAlign(a);
      what << "MaskAlign " << int(a);
      break;
    }
    case 7: {
      // Left runs from -20 to 99 and top from -20 to 79, so layers also get partly or wholly
      // outside their parent.
      const int x = pick(120) - 20, y = pick(100) - 20;
      l->SetBounds(x, y, l->Width(), l->Height());
      what << "move to " << x << ", " << y;
      break;
    }
    case 8: {
      const int w = 5 + pick(90), h = 5 + pick(80);
      l->SetBounds(l->Left(), l->Top(), w, h);
      what << "size " << w << " x " << h;
      break;
    }
    case 9:
      l->SetVisible(!l->Visible());
      what << (l->Visible() ? "shown" : "hidden");
      break;
    case 10:
      if (pick(2)) {
        l->BringToFront();
        what << "to the front";
      } else {
        l->SendToBack();
        what << "to the back";
      }
      break;
    case 11: {
      // Picks entries 1 to 5, which leaves out the clNone at either end of the table.
      const TColor c = colours[1 + pick(5)];
      l->Font()->SetColor(c);
      what << "Font.Color " << c;
      break;
    }
    default: {
      const int v = pick(10) - 3;
      l->SetOuter(v);
      what << "Outer " << v;
      break;
    }
    }
    return what.str();
  }

  // One sequence; returns "" or what went wrong.
  std::string Run(uint32_t Seed, int Steps) {
    std::mt19937 rng(Seed);
    std::vector<std::string> log;
    for (int step = 0; step < Steps; ++step) {
      // One to three changes share a single Process call, so updates that are still pending must
      // combine correctly too.
      const int changes = 1 + static_cast<int>(rng() % 3);
      for (int i = 0; i < changes; ++i) log.push_back(Change(rng));
      Process();
      // The screen is captured first, before either reference picture is made, so both are
      // compared with the same image.
      const TWindowImage screen = Screen(), built = Fresh();
      const bool fresh = screen == built;
      const bool scratch = screen == RenderFromScratch(Form->Handle());
      if (fresh && scratch) continue;
      // Pictures to look at, next to the test binary.
      const std::string stem = "invariant_" + std::to_string(Seed);
      SavePng(stem + "_screen.png", screen);
      SavePng(stem + "_fresh.png", built);
      std::ostringstream r;
      r << "seed " << Seed << ", after step " << step << ": the screen differs from "
        << (fresh ? "" : "a fresh build ") << (scratch ? "" : "a from-scratch repaint")
        << "\nchanges:";
      // Lists every change since the sequence began, because an earlier step may have set up the
      // difference that shows only now.
      for (auto& s : log) r << "\n  " << s;
      return r.str();
    }
    return "";
  }

  // Plain pointers to controls of the current form, so they are cleared whenever a new form is set
  // up.
  std::vector<TLayer*> Layers;
  std::vector<std::unique_ptr<Channels::TChannel>> Masks;
};

TEST_F(LayerInvariantTest, TheScreenEqualsAFreshBuildAfterAnySequenceOfChanges) {
  uint32_t first = 1, last = 300;
  // A given seed becomes both ends of the range, so the loop runs once. Text that is no number
  // reads as 0 and runs seed 0.
  if (const char* one = std::getenv("QUOREL_LAYER_SEED"))
    first = last = std::strtoul(one, nullptr, 10);
  for (uint32_t seed = first; seed <= last; ++seed) {
    SetUp();
    Layers.clear();
    Masks.clear();
    Build();
    ShowForm();
    const std::string failure = Run(seed, 12);
    TearDown();
    ASSERT_EQ(failure, "");
  }
  SetUp(); // the fixture's own TearDown follows
}

} // namespace
} // namespace Quorel::Testing
