#include "widgets/MenuOpener.h"

namespace Orvane
{
namespace
{
/** The window property that holds the mark. */
const juce::Identifier openerProperty{"orvaneMenuOpener"};

/** The mark: a safe pointer, shared by the window's property set (a var holds reference-counted objects). */
struct OpenerMark : juce::ReferenceCountedObject
{
    explicit OpenerMark(juce::Component& c) : opener(&c) {}
    juce::Component::SafePointer<juce::Component> opener;
};
} // namespace

void openMenuFor(juce::Component& opener, const std::function<void()>& show)
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    juce::Array<juce::Component*> before;
    for (int i = 0; i < manager.getNumModalComponents(); ++i)
        before.add(manager.getModalComponent(i));

    juce::Component::SafePointer<juce::Component> safeOpener(&opener);
    show();
    if (safeOpener == nullptr)
        return;

    for (int i = 0; i < manager.getNumModalComponents(); ++i)
        if (auto* window = manager.getModalComponent(i); window != nullptr && !before.contains(window))
            window->getProperties().set(openerProperty, juce::var(new OpenerMark(opener)));
}

juce::Component* menuOpenerOf(const juce::Component& window)
{
    if (auto* mark = dynamic_cast<OpenerMark*>(window.getProperties()[openerProperty].getObject()))
        return mark->opener.getComponent();
    return nullptr;
}
} // namespace Orvane
