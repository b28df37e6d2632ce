/*
 * Covers the editor while map mode is on and turns clicks, menu results and keys into calls on the
 * mapper. No list of controls is kept: clicks and painting ask targetProvider for a fresh one, and
 * the selection, the waiting learn and the mappings are read back from the mapper. Left clicks on
 * a target, menu results and deletions end in notifyStateChanged, which repaints and tells the
 * listener. Only the outline areas last repainted for a learn are remembered, so that a finished
 * learn can be painted over once.
 */
#include "MidiMapOverlay.h"

#include "ui/theme/EditorMenus.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/ThemePalette.h"

#include <algorithm>
#include <cmath>

namespace Tindrel
{
namespace
{
    // What the mapper says about selection and learning, read once so that the checks of one click
    // or one painted item use the same answers. Kind 0 stands for no target and never matches, and
    // a learn target counts only while the learn is armed.
    struct LearnView
    {
        MidiTarget selected;
        MidiTarget learning;
        bool armed = false;

        bool isSelected (const MidiTarget& target) const { return selected.kind != 0 && selected == target; }
        bool isLearning (const MidiTarget& target) const { return armed && learning.kind != 0 && learning == target; }
    };

    LearnView readLearnView (const TindrelMidiMapper& mapper)
    {
        return { mapper.getSelectedTarget(), mapper.getLearnTarget(), mapper.isLearnArmed() };
    }

    juce::Font badgeFont (bool compact)
    {
        return Theme::makeFont (compact ? 8.2f : 8.8f, true);
    }

    constexpr float kCornerTickThickness = 1.7f;
    // How far past an item the corner ticks of a learning or selected item paint:
    // they sit 1 px outside it, plus half their stroke and a pixel of anti-aliasing.
    constexpr float kLearnTickReach = 1.0f + kCornerTickThickness / 2.0f + 1.0f;

    // Two inward strokes of `length` from each corner of `area`.
    void drawCornerTicks (juce::Graphics& g, juce::Rectangle<float> area, float length)
    {
        const auto left = area.getX();
        const auto right = area.getRight();
        const auto top = area.getY();
        const auto bottom = area.getBottom();
        // The last two values point from the corner into the area: 1, 1 at the top left draws
        // right and down, -1, -1 at the bottom right draws left and up.
        for (const auto& [cornerX, cornerY, towardsX, towardsY] :
             { std::array<float, 4>{ left, top, 1.0f, 1.0f }, std::array<float, 4>{ right, top, -1.0f, 1.0f },
               std::array<float, 4>{ left, bottom, 1.0f, -1.0f }, std::array<float, 4>{ right, bottom, -1.0f, -1.0f } })
        {
            g.drawLine (cornerX, cornerY, cornerX + towardsX * length, cornerY, kCornerTickThickness);
            g.drawLine (cornerX, cornerY, cornerX, cornerY + towardsY * length, kCornerTickThickness);
        }
    }
} // namespace

MidiMapOverlay::MidiMapOverlay (TindrelMidiMapper& mapperToUse) : mapper (mapperToUse)
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
}

MidiMapOverlay::~MidiMapOverlay() = default;

// Returning false hands the mouse to whatever lies beneath. That happens for the whole layer when
// map mode is off and for the pass-through areas when it is on, so the controls there keep working
// during mapping.
bool MidiMapOverlay::hitTest (int x, int y)
{
    if (!isVisible() || !mapper.mapMode.load())
        return false;

    if (passThroughProvider)
        for (const auto& area : passThroughProvider())
            if (area.contains (x, y))
                return false;
    return true;
}

// The first match wins, so the provider's order decides between overlapping controls. The result
// points into `items`; the caller has to keep that vector alive while it uses the pointer.
const MidiMapOverlay::TargetItem* MidiMapOverlay::findItemAt (const std::vector<TargetItem>& items,
                                                              juce::Point<float> position) const
{
    for (const auto& item : items)
        if (item.bounds.contains (position))
            return &item;
    return nullptr;
}

void MidiMapOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (!targetProvider)
        return;

    const auto items = targetProvider();
    const auto* item = findItemAt (items, event.position);
    if (item == nullptr)
    {
        // Empty space cancels a waiting learn but keeps the selection.
        mapper.cancelLearn();
        repaint();
        return;
    }

    // The menu click is sorted out before the learn toggle, so opening the menu neither arms nor
    // cancels anything.
    if (event.mods.isRightButtonDown() || event.mods.isCtrlDown())
    {
        showTargetMenu (*item);
        return;
    }

    // A click on the target that is already waiting cancels it; a click on another target arms
    // that one instead.
    const auto view = readLearnView (mapper);
    if (view.isLearning (item->target))
        mapper.cancelLearn();
    else
        mapper.armLearn (item->target);
    notifyStateChanged();
}

juce::PopupMenu MidiMapOverlay::buildTargetMenu (const TargetItem& item) const
{
    const auto mapped = mapper.findEntryFor (item.target);

    juce::PopupMenu menu;
    menu.addSectionHeader ("MIDI Map: " + item.label);
    // Disabled and ticked: the line only shows the source and cannot be chosen.
    if (mapped)
        menu.addItem (assignedItem, "Assigned: " + mapped->getDetailedSource(), false, true);
    menu.addItem (learnItem, mapped ? "Re-Learn MIDI Control..." : "Learn MIDI Control...");
    if (mapped)
    {
        if (isContinuousMidiTargetKind (item.target.kind))
            menu.addItem (invertItem, "Invert MIDI Range", true, mapped->inv);
        menu.addSeparator();
        menu.addItem (removeItem, "Remove MIDI Mapping");
    }
    // This counts the mappings of all controls, so the entry can appear in the menu of a control
    // that has none itself.
    if (mapper.countActiveEntries() > 0)
    {
        menu.addSeparator();
        menu.addItem (clearAllItem, "Clear All MIDI Mappings");
    }
    return menu;
}

// A dismissed menu gives 0, which is no item id; it leaves the mapper alone but still notifies.
void MidiMapOverlay::handleMenuResult (int result, const MidiTarget& target)
{
    switch (result)
    {
        case learnItem:
            mapper.armLearn (target);
            break;
        case invertItem:
            mapper.invertEntriesOf (target);
            break;
        case removeItem:
            mapper.removeEntriesOf (target);
            break;
        case clearAllItem:
            mapper.clearAll();
            break;
        default:
            break; // dismissed, or the disabled source line
    }
    notifyStateChanged();
}

void MidiMapOverlay::showTargetMenu (const TargetItem& item)
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (localAreaToGlobal (item.bounds.toNearestInt()))
                             .withParentComponent (getParentComponent());
    // The choice can arrive after this function has returned and after the overlay is gone. The
    // target is therefore copied instead of referring to `item`, and the safe pointer turns null
    // when the overlay is deleted.
    Theme::showMenuInParent (buildTargetMenu (item), options,
                             [safeThis = juce::Component::SafePointer<MidiMapOverlay> (this), target = item.target] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->handleMenuResult (result, target);
                             });
}

void MidiMapOverlay::notifyStateChanged()
{
    repaint();
    if (onStateChanged)
        onStateChanged();
}

// Escape leaves map mode completely before the listener is called, so the listener already sees
// the mode off, no learn, no selection and a hidden layer. Delete and backspace count as handled
// even with nothing selected; other keys are passed on.
bool MidiMapOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        mapper.mapMode = false;
        mapper.cancelLearn();
        mapper.clearSelection();
        setVisible (false);
        if (onStateChanged)
            onStateChanged();
        return true;
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        const auto selected = mapper.getSelectedTarget();
        if (selected.kind != 0)
        {
            mapper.removeEntriesOf (selected);
            notifyStateChanged();
        }
        return true;
    }
    return false;
}

// The width is estimated from the character count, not measured: "LEARN" on a normal item gives 5
// * 5.7 + 8 = 36.5 px, cut to 28 px on an item 30 px wide. Two characters would give 19.4 px and
// are raised to 22. On a low item the height shrinks too, to 10 px on one 12 px high.
juce::Rectangle<float> MidiMapOverlay::getBadgeBounds (const TargetItem& item, const juce::String& text)
{
    const auto estimate = (float)text.length() * (item.compact ? 5.2f : 5.7f) + 8.0f;
    const auto width = estimate < 22.0f ? 22.0f : juce::jmin (estimate, item.bounds.getWidth() - 2.0f);
    const auto height = item.compact ? 12.5f : 14.0f;
    const auto& box = item.bounds;

    if (box.getHeight() >= 34.0f)
        return { box.getRight() - width - 1.5f, box.getY() + 1.5f, width, height };

    const auto centredHeight = juce::jmin (height, box.getHeight() - 2.0f);
    return juce::Rectangle<float> (width, centredHeight).withCentre (box.getCentre());
}

// Areas are widened by 2.85 px and rounded outwards to whole pixels: an item from x 10 to 30
// yields 7 to 33. The list is empty when no learn is armed.
std::vector<juce::Rectangle<int>> MidiMapOverlay::findLearnOutlineAreas() const
{
    std::vector<juce::Rectangle<int>> areas;
    const auto view = readLearnView (mapper);
    if (!view.armed || !targetProvider)
        return areas;
    // A target may show in several places (a pad in the field and in its lane).
    for (const auto& item : targetProvider())
        if (view.isLearning (item.target))
            areas.push_back (item.bounds.expanded (kLearnTickReach).getSmallestIntegerContainer());
    return areas;
}

// Areas from the last call that are no longer current get one last repaint, then the current ones
// follow. When a learn moves from one control to another, the old outline is painted once in its
// resting look and only the new one goes on pulsing. The comparison has to come before the new
// list replaces the old.
void MidiMapOverlay::repaintLearnOutlines()
{
    auto areas = findLearnOutlineAreas();
    for (const auto& area : repaintedLearnOutlines)
        if (std::find (areas.begin(), areas.end(), area) == areas.end())
            repaint (area);
    for (const auto& area : areas)
        repaint (area);
    repaintedLearnOutlines = std::move (areas);
}

void MidiMapOverlay::paint (juce::Graphics& g)
{
    if (!mapper.mapMode.load() || !targetProvider)
        return;

    g.fillAll (juce::Colour (0x2a080812));

    // Swings between 0 and 1 about every 1.26 seconds (2 pi / 0.005 ms). The sine is computed in
    // double because a float loses single milliseconds once the counter grows large.
    const auto pulse = 0.5f * (float)std::sin ((double)juce::Time::getMillisecondCounter() * 0.005) + 0.5f;
    for (const auto& item : targetProvider())
        if (item.bounds.getWidth() >= 8.0f && item.bounds.getHeight() >= 8.0f)
            paintItem (g, item, pulse);
}

// Learning outranks selection, and both outrank the plain mapped look. The badge is painted last
// so that fill, outline and ticks cannot cover its text.
void MidiMapOverlay::paintItem (juce::Graphics& g, const TargetItem& item, float pulse) const
{
    const auto mapping = mapper.findEntryFor (item.target);
    const auto view = readLearnView (mapper);
    const auto selected = view.isSelected (item.target);
    const auto learning = view.isLearning (item.target);

    auto colour = mapping ? Theme::midiMappedCyan : Theme::midiViolet;
    float outlineAlpha = mapping ? 0.8f : 0.48f;
    float fillAlpha = mapping ? 0.17f : 0.11f;
    float stroke = 1.15f;
    if (learning)
    {
        colour = Theme::midiViolet.brighter (0.32f);
        outlineAlpha = 0.86f + 0.14f * pulse;
        fillAlpha = 0.26f + 0.14f * pulse;
        stroke = 1.8f;
    }
    else if (selected)
    {
        outlineAlpha = 0.95f;
        fillAlpha = 0.24f;
        stroke = 1.8f;
    }

    const auto& box = item.bounds;
    g.setColour (colour.withAlpha (fillAlpha));
    g.fillRoundedRectangle (box, item.cornerRadius);
    const juce::Rectangle<float> outline (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, box.getWidth() - 1.0f),
                                          juce::jmax (0.0f, box.getHeight() - 1.0f));
    g.setColour (colour.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (outline, item.cornerRadius, stroke);

    if (selected || learning)
    {
        g.setColour (juce::Colours::white.withAlpha (learning ? 0.65f + 0.35f * pulse : 0.92f));
        // A quarter of the shorter side, at most 6 px: 4 px on a control 16 px high, 6 px from 24
        // px upwards. kLearnTickReach allows for the 1 px offset below and the tick stroke, so
        // moving the ticks further out needs a larger reach, or repaintLearnOutlines would leave
        // traces.
        const auto tick = juce::jmin (0.25f * box.getWidth(), 0.25f * box.getHeight(), 6.0f);
        drawCornerTicks (g, box.expanded (1.0f), tick);
    }

    // A waiting learn hides the source of an existing mapping. A control with neither gets no
    // badge.
    const auto badgeText =
        learning ? juce::String (item.compact ? "LRN" : "LEARN") : (mapping ? mapping->getShortBadge() : juce::String());
    if (badgeText.isEmpty())
        return;

    const auto badge = getBadgeBounds (item, badgeText);
    g.setColour (juce::Colour (0xee0d0f16));
    g.fillRoundedRectangle (badge, 3.5f);
    const juce::Rectangle<float> badgeOutline (badge.getX() + 0.4f, badge.getY() + 0.4f,
                                               juce::jmax (0.0f, badge.getWidth() - 0.8f),
                                               juce::jmax (0.0f, badge.getHeight() - 0.8f));
    g.setColour (learning ? Theme::midiViolet.brighter (0.35f) : Theme::midiMappedCyan);
    g.drawRoundedRectangle (badgeOutline, 3.5f, 1.0f);

    g.setFont (badgeFont (item.compact));
    g.setColour (learning ? juce::Colours::white : Theme::midiMappedCyan.brighter (0.35f));
    g.drawText (badgeText, badge, juce::Justification::centred, false);
}
} // namespace Tindrel
