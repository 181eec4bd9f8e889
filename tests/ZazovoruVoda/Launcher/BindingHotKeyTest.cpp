#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

TEST(BindingHotKeyTest, Placeholder) { EXPECT_EQ(BindingHotKey{}.keyCode, 0); }
