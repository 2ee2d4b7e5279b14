/*
 * Defines the interactors' shared invalidID, with all bits set.
 */
#include <ombrix/widgets/GWInteractor.h>

unsigned int obx::GWInteractor::invalidID = static_cast<unsigned int>(-1);
