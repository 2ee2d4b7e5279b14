/*
 * Finds a registered glyph factory by its numeric id.
 */
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

TemplateFactory<GlyphFactory, Glyph, GlyphContext *> *GlyphFactory::factory = nullptr;

// Linear scan over the factories by name; null when there is no registry or no id matches.
GlyphFactory *GlyphFactory::getFactoryById(int id) {
  if (factory == nullptr)
    return nullptr;
  for (auto &entry : factory->factoryByName)
    if (entry.second != nullptr && entry.second->getId() == id)
      return entry.second;
  return nullptr;
}
