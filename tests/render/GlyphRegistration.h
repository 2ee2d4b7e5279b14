// The registry entry every glyph must have, checked the same way for each.
#ifndef OBX_TESTS_RENDER_GLYPHREGISTRATION_H
#define OBX_TESTS_RENDER_GLYPHREGISTRATION_H
#include <gtest/gtest.h>

#include <memory>

#include <ombrix/render/GlyphFactory.h>

namespace gltest {

/// The glyph is found by name and by id, with its date and info, an empty group, release and
/// version "1" and no parameters; registration's instance, made without a view, has none.
inline void expectRegisteredGlyph(int id, const char *name, const char *date, const char *info) {
  using obx::GlyphFactory;
  ASSERT_NE(GlyphFactory::factory, nullptr);
  EXPECT_TRUE(GlyphFactory::factory->pluginExists(name));
  GlyphFactory *f = GlyphFactory::getFactoryById(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getName(), name);
  EXPECT_EQ(f->getDate(), date);
  EXPECT_EQ(f->getInfo(), info);
  EXPECT_EQ(f->getGroup(), "");
  EXPECT_EQ(f->getRelease(), "1");
  EXPECT_EQ(f->getVersion(), "1");
  EXPECT_EQ(GlyphFactory::factory->getPluginParameters(name).size(), 0u);
  std::unique_ptr<obx::Glyph> loose(f->createPluginObject(nullptr));
  EXPECT_EQ(loose->view, nullptr);
}

} // namespace gltest
#endif
