#include <gtest/gtest.h>

#include "cef/CefBase.h"
#include "cef/CefRefPtr.h"

namespace {
int g_alive = 0;
class Counted : public virtual CefBase {
 public:
  Counted() { ++g_alive; }
  ~Counted() override { --g_alive; }
  IMPLEMENT_REFCOUNTING(Counted);
};
}  // namespace

TEST(CefRefPtr, CountsStartAtZeroAndTheLastReleaseDeletes) {
  Counted* raw = new Counted;
  EXPECT_FALSE(raw->HasOneRef());
  {
    CefRefPtr<Counted> a(raw);
    EXPECT_TRUE(a->HasOneRef());
    CefRefPtr<Counted> b = a;
    EXPECT_FALSE(a->HasOneRef());
    CefRefPtr<Counted> c = std::move(b);
    EXPECT_EQ(b.get(), nullptr);
    raw->AddRef();
    EXPECT_FALSE(raw->Release());
    a = a;  // self-assignment keeps the object
    EXPECT_EQ(g_alive, 1);
  }
  EXPECT_EQ(g_alive, 0);

  Counted* lone = new Counted;
  lone->AddRef();
  EXPECT_TRUE(lone->Release());
  EXPECT_EQ(g_alive, 0);
}
