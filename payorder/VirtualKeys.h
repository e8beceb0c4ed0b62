#pragma once

namespace payorder {

// The virtual key codes the history list pages on.
enum VirtualKey : int {
    VkPageUp = 33,   // VK_PRIOR
    VkPageDown = 34, // VK_NEXT
    VkEnd = 35,
    VkHome = 36,
};

// The virtual key code of a Qt key for the keys above; 0 for any other key.
// Modifiers play no part: Shift+Page Down is Page Down.
int virtualKeyCode(int qtKey);

} // namespace payorder
