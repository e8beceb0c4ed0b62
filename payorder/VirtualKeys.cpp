/*
 * Maps four Qt paging keys to the virtual key codes, with 0 as the fallback.
 */
#include "VirtualKeys.h"

#include <Qt>

namespace payorder {

int virtualKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return VkPageUp;
    case Qt::Key_PageDown: return VkPageDown;
    case Qt::Key_End: return VkEnd;
    case Qt::Key_Home: return VkHome;
    default: return 0;
    }
}

} // namespace payorder
