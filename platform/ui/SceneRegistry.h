#pragma once
// Scenes in code. A registry (one per storyboard name, "Main" for the app) maps scene ids to
// page factories, knows the initial scene and the named segues leaving each scene. App-wide
// maps serve "a page by class name", layout panels by name and prototype cells by reuse id.
// Each module registers its scenes in one function the app calls at start-up; an unknown id
// gives nothing.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Page.h"

namespace ui {

class SceneRegistry : public std::enable_shared_from_this<SceneRegistry> {
  public:
    using PageFactory = std::function<PagePtr()>;
    using ViewFactory = std::function<ViewPtr()>;

    struct Segue {
        std::string identifier;
        StoryboardSegue::Kind kind = StoryboardSegue::Kind::Push;
        std::string destinationScene;
        // Embed: the outlet name of the view the child goes into ("" = the source's view).
        std::string containerName;
        // Custom: how the segue shows its destination.
        std::function<void(StoryboardSegue&)> perform;
    };

    // The registry of that name, made on first use.
    static std::shared_ptr<SceneRegistry> named(const std::string& name);
    // Forgets every registry and app-wide map (tests start clean).
    static void resetAll();

    const std::string& name() const { return name_; }

    // ---- scenes ----
    void registerScene(const std::string& identifier, PageFactory factory);
    template <class T>
    void registerScene(const std::string& identifier) {
        registerScene(identifier, [] { return std::static_pointer_cast<Page>(std::make_shared<T>()); });
    }
    bool hasScene(const std::string& identifier) const { return scenes_.count(identifier) != 0; }
    // Every registered scene id, sorted (the scene index test).
    std::vector<std::string> sceneIds() const {
        std::vector<std::string> ids;
        for (const auto& [id, factory] : scenes_) ids.push_back(id);
        return ids;
    }
    void setInitialScene(const std::string& identifier) { initial_ = identifier; }
    const std::string& initialScene() const { return initial_; }
    // Nothing for an unknown id.
    PagePtr instantiateViewControllerWithIdentifier(const std::string& identifier);
    PagePtr instantiateInitialViewController();
    // Every scene made so far, in order (tests).
    const std::vector<std::string>& instantiated() const { return made_; }

    // ---- segues ----
    void registerSegue(const std::string& sourceScene, Segue segue);
    const Segue* findSegue(const std::string& sourceScene, const std::string& identifier) const;
    // Internal: Page::performSegueWithIdentifier and view loading call these.
    bool performSegue(const PagePtr& source, const std::string& identifier, const SegueSender& sender);
    void performEmbedSegues(const PagePtr& source);

    // ---- prototype cells: by scene and reuse id ("" scene: any scene) ----
    void registerCell(const std::string& sceneId, const std::string& reuseId, ViewFactory factory);
    ViewPtr makeCell(const std::string& sceneId, const std::string& reuseId) const;

    // ---- app-wide ----
    static void registerClass(const std::string& className, PageFactory factory);
    template <class T>
    static void registerClass(const std::string& className) {
        registerClass(className, [] { return std::static_pointer_cast<Page>(std::make_shared<T>()); });
    }
    // A page of that class made with its plain constructor; nothing when unknown.
    static PagePtr createPage(const std::string& className);
    // Layout panels: the first top-level view of a named layout.
    static void registerPanel(const std::string& name, ViewFactory factory);
    static ViewPtr loadPanel(const std::string& name);

    explicit SceneRegistry(std::string name) : name_(std::move(name)) {}

  private:
    void embed(const PagePtr& source, const Segue& s, const SegueSender& sender);

    std::string name_;
    std::map<std::string, PageFactory> scenes_;
    std::string initial_;
    std::map<std::string, std::vector<Segue>> segues_;
    std::map<std::pair<std::string, std::string>, ViewFactory> cells_;
    std::vector<std::string> made_;
};

using SceneRegistryPtr = std::shared_ptr<SceneRegistry>;

}  // namespace ui
