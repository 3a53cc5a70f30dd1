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

juce::Component* menuTreeOpenerOf(const juce::Component& window)
{
    if (auto* opener = menuOpenerOf(window))
        return opener;
    // The framework names its menu windows "menu"; index 0 of the modal stack is the newest.
    auto& manager = *juce::ModalComponentManager::getInstance();
    const int count = manager.getNumModalComponents();
    for (int i = 0; i + 1 < count; ++i)
    {
        if (manager.getModalComponent(i) != &window)
            continue;
        for (int below = i + 1; below < count; ++below)
        {
            auto* parent = manager.getModalComponent(below);
            if (parent == nullptr || window.getName() != "menu" || parent->getName() != "menu")
                return nullptr;
            if (auto* opener = menuOpenerOf(*parent))
                return opener;
        }
        return nullptr;
    }
    return nullptr;
}
} // namespace Orvane
