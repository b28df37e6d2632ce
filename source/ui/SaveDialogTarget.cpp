/*
 * Returns the target when it equals the chosen file or is still free.
 */
#include "SaveDialogTarget.h"

namespace Tindrel
{
juce::File avoidUnwarnedOverwrite (const juce::File& chosen, const juce::File& target)
{
    return target == chosen ? target : target.getNonexistentSibling();
}
} // namespace Tindrel
