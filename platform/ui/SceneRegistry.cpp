/*
 * Makes pages, panels and cells from registered factories and carries out the segues between
 * scenes. A segue is looked up by the source's scene id, its destination is made, the source
 * prepares it, and only then is it shown or embedded. Registries by name and the app-wide maps
 * share one global object, while scenes, segues and cells belong to a single registry. Factories
 * have to be registered before they are asked for; a missing or empty one yields null.
 */
#include "ui/SceneRegistry.h"

#include "foundation/Log.h"
#include "ui/NavigationStack.h"

namespace ui {

namespace {

struct Globals {
    std::map<std::string, std::shared_ptr<SceneRegistry>> registries;
    std::map<std::string, SceneRegistry::PageFactory> classes;
    std::map<std::string, SceneRegistry::ViewFactory> panels;
};

// Built on first call, so registering during static initialisation works in any order.
Globals& globals() {
    static Globals g;
    return g;
}

}  // namespace

std::shared_ptr<SceneRegistry> SceneRegistry::named(const std::string& name) {
    // Indexing inserts an empty pointer for a new name, which the next line fills through the
    // reference.
    auto& r = globals().registries[name];
    if (!r) r = std::make_shared<SceneRegistry>(name);
    return r;
}

void SceneRegistry::resetAll() {
    // The old maps are destroyed on return, after the fresh ones are in place, so a destructor
    // that calls back in here finds empty maps. A registry someone still holds lives on, but
    // named() no longer returns it.
    auto old = std::move(globals());
    globals() = Globals{};
}

void SceneRegistry::registerScene(const std::string& identifier, PageFactory factory) {
    scenes_[identifier] = std::move(factory);
}

PagePtr SceneRegistry::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    auto it = scenes_.find(identifier);
    if (it == scenes_.end() || !it->second) return nullptr;
    auto page = it->second();
    if (!page) return nullptr;
    // The page learns its registry and scene id before awakeFromNib(), so it can use both there.
    // The scene is also recorded first, so scenes made inside awakeFromNib() are listed after it.
    page->setStoryboard(shared_from_this(), identifier);
    made_.push_back(identifier);
    page->awakeFromNib();
    return page;
}

PagePtr SceneRegistry::instantiateInitialViewController() {
    return initial_.empty() ? nullptr : instantiateViewControllerWithIdentifier(initial_);
}

void SceneRegistry::registerSegue(const std::string& sourceScene, Segue segue) {
    auto& list = segues_[sourceScene];
    // Identifiers are unique within a source scene, the empty one included: a second registration
    // replaces the first and moves to the end of the list.
    std::erase_if(list, [&](const Segue& s) { return s.identifier == segue.identifier; });
    list.push_back(std::move(segue));
}

// The pointer leads into the registry's own list and may dangle once a segue is registered for
// that scene or the registry goes away.
const SceneRegistry::Segue* SceneRegistry::findSegue(const std::string& sourceScene,
                                                     const std::string& identifier) const {
    auto it = segues_.find(sourceScene);
    if (it == segues_.end()) return nullptr;
    for (auto& s : it->second)
        if (s.identifier == identifier) return &s;
    return nullptr;
}

bool SceneRegistry::performSegue(const PagePtr& source, const std::string& identifier,
                                 const SegueSender& sender) {
    if (!source) return false;
    const Segue* found = findSegue(source->sceneIdentifier(), identifier);
    if (!found) {
        fnd::log("ui: no segue \"" + identifier + "\" from scene \"" + source->sceneIdentifier() + "\"");
        return false;
    }
    // Copied because the destination's factory and prepareForSegue() run page code that may
    // register segues and move the list.
    const Segue s = *found;
    if (s.kind == StoryboardSegue::Kind::Embed) {
        embed(source, s, sender);
        return true;
    }
    auto dest = instantiateViewControllerWithIdentifier(s.destinationScene);
    if (!dest) return false;
    StoryboardSegue segue{s.identifier, s.kind, source, dest};
    // Runs before anything is shown, so the source can hand over data in time. A custom segue
    // later receives this same segue object.
    source->prepareForSegue(segue, sender);
    switch (s.kind) {
        case StoryboardSegue::Kind::Push: {
            // A source that is itself a navigation stack pushes onto itself; otherwise its
            // enclosing stack is used, and with neither the page is presented modally.
            auto nav = std::dynamic_pointer_cast<NavigationStack>(source);
            if (!nav) nav = source->navigationController();
            if (nav)
                nav->pushViewController(dest, true);
            else
                source->presentViewController(dest, true);
            break;
        }
        case StoryboardSegue::Kind::Modal:
            source->presentViewController(dest, true);
            break;
        case StoryboardSegue::Kind::Custom:
            if (s.perform) s.perform(segue);
            break;
        case StoryboardSegue::Kind::Embed:
            break;
    }
    return true;
}

void SceneRegistry::embed(const PagePtr& source, const Segue& s, const SegueSender& sender) {
    auto dest = instantiateViewControllerWithIdentifier(s.destinationScene);
    if (!dest) return;
    StoryboardSegue segue{s.identifier, s.kind, source, dest};
    source->prepareForSegue(segue, sender);
    auto root = source->view();
    ViewPtr container = s.containerName.empty() ? root : root->findByName(s.containerName);
    // An outlet name that is not found falls back to the source's whole view.
    if (!container) container = root;
    // The child joins its parent before its view enters the container, and hears that the move is
    // done only after both steps.
    source->addChildViewController(dest);
    dest->view()->setFrame(container->bounds());
    container->addSubview(dest->view());
    dest->didMoveToParentViewController(source.get());
}

void SceneRegistry::performEmbedSegues(const PagePtr& source) {
    auto it = segues_.find(source->sceneIdentifier());
    if (it == segues_.end()) return;
    // A copy, since embedding runs page code that could change the list during the loop.
    auto list = it->second;
    for (auto& s : list)
        if (s.kind == StoryboardSegue::Kind::Embed) embed(source, s, {});
}

void SceneRegistry::registerCell(const std::string& sceneId, const std::string& reuseId,
                                 ViewFactory factory) {
    cells_[{sceneId, reuseId}] = std::move(factory);
}

ViewPtr SceneRegistry::makeCell(const std::string& sceneId, const std::string& reuseId) const {
    auto it = cells_.find({sceneId, reuseId});
    // A cell registered for the scene wins over a shared one: ("Home", "Row") is tried before ("",
    // "Row"). A scene entry with an empty factory gives null and does not fall through.
    if (it == cells_.end()) it = cells_.find({"", reuseId});
    if (it == cells_.end() || !it->second) return nullptr;
    auto v = it->second();
    if (v) v->awakeFromNib();
    return v;
}

void SceneRegistry::registerClass(const std::string& className, PageFactory factory) {
    globals().classes[className] = std::move(factory);
}

PagePtr SceneRegistry::createPage(const std::string& className) {
    auto& classes = globals().classes;
    auto it = classes.find(className);
    // Unlike a page made from a scene, this one gets no storyboard and no awakeFromNib() here.
    return it == classes.end() || !it->second ? nullptr : it->second();
}

void SceneRegistry::registerPanel(const std::string& name, ViewFactory factory) {
    globals().panels[name] = std::move(factory);
}

ViewPtr SceneRegistry::loadPanel(const std::string& name) {
    auto& panels = globals().panels;
    auto it = panels.find(name);
    if (it == panels.end() || !it->second) return nullptr;
    auto v = it->second();
    if (v) v->awakeFromNib();
    return v;
}

}  // namespace ui
