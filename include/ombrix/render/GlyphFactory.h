#ifndef OBX_RENDER_GLYPHFACTORY_H
#define OBX_RENDER_GLYPHFACTORY_H
#include <string>

#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphContext.h>
#include <ombrix/Plugin.h>
#include <ombrix/TemplateFactory.h>

namespace obx {

/// Factory base of the glyphs. A view finds the glyph of a node by the integer id that the
/// node's "viewShape" holds (getId); the registry itself is keyed by name like every kind's.
class GlyphFactory : public Plugin {
public:
  static TemplateFactory<GlyphFactory, Glyph, GlyphContext *> *factory;
  /// Makes the registry when there is none yet.
  static void initFactory() {
    if (factory == nullptr) {
      factory = new TemplateFactory<GlyphFactory, Glyph, GlyphContext *>();
      factory->pluginLoader = nullptr;
    }
  }
  /// The registered factory whose getId is id, or null (also when no glyph is registered).
  /// When two registered glyphs share an id, the one whose name comes first byte-wise.
  static GlyphFactory *getFactoryById(int id);

  ~GlyphFactory() override {}
  virtual Glyph *createPluginObject(GlyphContext *context) = 0;
  virtual int getId() const = 0;
};

} // namespace obx

/// Defines the factory class <C>GlyphFactory of a glyph and its static
/// <C>GlyphFactoryInitializer, which registers it before main. Arguments: glyph class,
/// registered name, author, date, info, release, version, id[, group].
#define GLYPHPLUGINOFGROUP(C, N, A, D, I, R, V, ID, G)                                              \
  class C##GlyphFactory : public ::obx::GlyphFactory {                                             \
  public:                                                                                          \
    C##GlyphFactory() {                                                                            \
      initFactory();                                                                               \
      factory->registerPlugin(this);                                                               \
    }                                                                                              \
    OBX_PLUGIN_METADATA(N, A, D, I, R, V, G)                                                       \
    int getId() const override { return ID; }                                                      \
    ::obx::Glyph *createPluginObject(::obx::GlyphContext *context) override { return new C(context); } \
  };                                                                                               \
  C##GlyphFactory C##GlyphFactory##Initializer;
#define GLYPHPLUGIN(C, N, A, D, I, R, V, ID) GLYPHPLUGINOFGROUP(C, N, A, D, I, R, V, ID, "")

#endif
