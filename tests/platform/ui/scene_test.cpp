/*
 * Exercises pages made by scene name and the two kinds of segue registered here, push and embed.
 * registerScenes fills the "Main" registry, which the tests then fetch by the same name, so it has
 * to run before a page is instantiated. The push goes through the source page's prepareForSegue,
 * which records what it was given and links the two pages; the embed needs no call of its own and
 * takes effect when the source page is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace {

class RegisterPage;

class LoginPage : public ui::Page {
  public:
    void prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& sender) override;
    std::string lastSegue;
    std::string senderText;
};

class RegisterPage : public ui::Page {
  public:
    // Weak, so the registration page can reach the login page without keeping it alive; lock()
    // gives null once that page is gone.
    std::weak_ptr<LoginPage> loginView;
};

// Defined outside the class because the cast and the access to loginView need RegisterPage to be
// complete. For a destination of another type the cast gives null and only the two strings are
// recorded. shared_from_this() requires the page to be owned by a shared_ptr.
void LoginPage::prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& sender) {
    lastSegue = segue.identifier;
    senderText = fnd::textOf(sender.value);
    if (auto reg = std::dynamic_pointer_cast<RegisterPage>(segue.destinationViewController()))
        reg->loginView = std::static_pointer_cast<LoginPage>(shared_from_this());
}

class RecoveryPage : public ui::Page {
  public:
    void loadView() override {
        ui::Page::loadView();
        auto box = ui::View::create({0, 100, 320, 300});
        // The embed segue from RECOVERY names this view as its container, so the two strings must
        // stay equal.
        box->setName("container");
        view()->addSubview(box);
    }
};

void registerScenes() {
    auto main = ui::SceneRegistry::named("Main");
    main->registerScene<LoginPage>("登录");
    main->registerScene<RegisterPage>("REGISTER");
    main->registerScene<RecoveryPage>("RECOVERY");
    main->registerScene<ui::Page>("EMAIL");
    main->registerSegue("登录", {"ZHUCE", ui::StoryboardSegue::Kind::Push, "REGISTER", "", nullptr});
    main->registerSegue("RECOVERY",
                        {"embed", ui::StoryboardSegue::Kind::Embed, "EMAIL", "container", nullptr});
    // Separate from the scene "REGISTER": this entry serves createPage, which looks pages up by
    // class name.
    ui::SceneRegistry::registerClass<RegisterPage>("RegisterPage");
}

TEST(Scenes, SeguePreparesAndPushesTheDestination) {
    vtest::TestRuntime rt;
    ui::Driver d;
    registerScenes();
    auto main = ui::SceneRegistry::named("Main");
    auto home = std::make_shared<ui::Page>();
    auto nav = ui::NavigationStack::create(home);
    d.showRoot(nav);

    auto login = std::dynamic_pointer_cast<LoginPage>(main->instantiateViewControllerWithIdentifier("登录"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->storyboard(), main);
    nav->pushViewController(login, true);
    ASSERT_TRUE(login->performSegueWithIdentifier("ZHUCE", fnd::Value("registartionButton")));
    d.settle();
    EXPECT_EQ(login->lastSegue, "ZHUCE");
    EXPECT_EQ(login->senderText, "registartionButton");
    auto reg = std::dynamic_pointer_cast<RegisterPage>(nav->topViewController());
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->loginView.lock(), login);
    EXPECT_EQ(d.navigationStack(),
              (std::vector<std::string>{"ui::Page", "(anonymous namespace)::LoginPage \"登录\" (animated)",
                                        "(anonymous namespace)::RegisterPage \"REGISTER\" (animated)"}));
    // The root page is missing from this list because it was built directly and not through the
    // registry.
    EXPECT_EQ(main->instantiated(), (std::vector<std::string>{"登录", "REGISTER"}));

    // Unknown names give nothing and change nothing.
    EXPECT_FALSE(login->performSegueWithIdentifier("NOPE"));
    EXPECT_EQ(main->instantiateViewControllerWithIdentifier("不存在"), nullptr);
    EXPECT_EQ(ui::SceneRegistry::createPage("NoSuchController"), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<RegisterPage>(ui::SceneRegistry::createPage("RegisterPage")));

    // Popping to the root drops the login and the registration page with it.
    std::weak_ptr<LoginPage> weakLogin = login;
    // The test's own strong pointers have to go first, or the login page would stay alive whatever
    // the stack released.
    login.reset();
    reg.reset();
    nav->popToRootViewControllerAnimated(true);
    d.settle();
    EXPECT_TRUE(weakLogin.expired());
}

TEST(Scenes, EmbedSegueAttachesTheChildWhenTheViewLoads) {
    vtest::TestRuntime rt;
    ui::Driver d;
    registerScenes();
    auto page = ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier("RECOVERY");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->childViewControllers().empty());
    d.showRoot(page);
    ASSERT_EQ(page->childViewControllers().size(), 1u);
    auto child = page->childViewControllers().front();
    EXPECT_EQ(child->sceneIdentifier(), "EMAIL");
    EXPECT_EQ(child->view()->superview(), page->view()->findByName("container"));
    EXPECT_EQ(child->appearance(), ui::Page::Appearance::Appeared);
}

}  // namespace
