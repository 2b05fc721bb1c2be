// The names QUOREL_SIMD takes, and the order the pixel loops compare forms in.

#include "platform/classes/SysUtils.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(VectorForms, NamesBothWays) {
  const struct {
    const char* Name;
    TVectorForm Form;
  } Cases[] = {{"scalar", vfScalar},
               {"sse2", vfSse2},
               {"ssse3", vfSsse3},
               {"avx2", vfAvx2},
               {"avx512", vfAvx512}};
  for (const auto& C : Cases) {
    EXPECT_EQ(VectorFormFromName(C.Name), C.Form) << C.Name;
    EXPECT_STREQ(VectorFormName(C.Form), C.Name);
  }
  // Names match exactly: upper case, a trailing blank or a shortened name gives no form, rather
  // than the nearest one.
  for (const char* Bad : {"", "AVX2", "avx", "sse", "avx2 ", "none", "1"})
    EXPECT_EQ(VectorFormFromName(Bad), std::nullopt) << '"' << Bad << '"';
  // Code may pick a form by comparing, so the enumerators must rise from narrowest to widest.
  EXPECT_LT(vfScalar, vfSse2);
  EXPECT_LT(vfSse2, vfSsse3);
  EXPECT_LT(vfSsse3, vfAvx2);
  EXPECT_LT(vfAvx2, vfAvx512);
}

TEST(VectorForms, NoSimdMeansScalar) {
  // Compares two answers with each other, so it holds whatever this machine supports.
  EXPECT_EQ(VectorFormsDisabled(), WidestVectorForm() == vfScalar);
}
