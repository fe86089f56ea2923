#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Notices.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Button.h"
#include "game/screens/NoticeCard.h"
#include "game/screens/UINotice.h"

using namespace game;

namespace {

// The game's notice display on its own canvas over a screen that is one full-screen button, as the
// main scene places it (the card template is the game's own).
class NoticeDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Object* screenRoot = world.Scene().CreateObject("Screen");
        screenRoot->AddComponent<engine::Canvas>();
        engine::Object* under = world.Scene().CreateObject("Under", screenRoot);
        auto* rect = under->AddComponent<engine::RectTransform>();
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        rect->SetSizeDelta(glm::vec2(0.0f));
        under->AddComponent<engine::UiImage>()->raycastTarget = true;
        under->AddComponent<engine::Button>()->onClick.AddListener([this] { ++screenClicks; });

        engine::Object* noticeRoot = world.Scene().CreateObject("Notices");
        noticeRoot->AddComponent<engine::Canvas>()->sortOrder = UINotice::CANVAS_SORT_ORDER;
        display = noticeRoot->AddComponent<UINotice>();
        world.Frames(1);
    }

    engine::Notices& Notices() { return engine::Notices::Current(); }

    // Top to bottom, as the player reads them.
    std::vector<NoticeCard*> Cards() {
        auto cards = display->GetObject().GetComponentsInChildren<NoticeCard>();
        std::sort(cards.begin(), cards.end(),
                  [this](NoticeCard* a, NoticeCard* b) { return CentreOf(a).y > CentreOf(b).y; });
        return cards;
    }
    std::vector<std::string> CardTexts() {
        std::vector<std::string> texts;
        for (NoticeCard* card : Cards()) texts.push_back(card->message ? card->message->GetText() : "?");
        return texts;
    }

    void TapAt(glm::vec2 at) {
        engine::Input& input = engine::Engine::Current()->GetInput();
        input.Feed({engine::InputEventKind::DOWN, at});
        input.Feed({engine::InputEventKind::UP, at});
        world.Frames(2);
    }
    // The card's pivot on screen.
    glm::vec2 CentreOf(NoticeCard* card) {
        return card->GetObject().GetComponent<engine::RectTransform>()->ScreenPosition();
    }

    coretest::CoreTestWorld world{SALVO_SOURCE_ASSETS};
    UINotice* display = nullptr;
    int screenClicks = 0;
};

TEST_F(NoticeDisplay, ShowsEachNoticeAsACardAndReplacesATextInPlace) {
    Notices().Post("save", "Progress cannot be saved", engine::NoticeKind::NOTICE_WARNING);
    Notices().Post("scene", "A screen could not load", engine::NoticeKind::NOTICE_ERROR);
    world.Frames(1);
    EXPECT_EQ(CardTexts(), (std::vector<std::string>{"Progress cannot be saved", "A screen could not load"}));
    ASSERT_EQ(Cards().size(), 2u);
    EXPECT_EQ(Cards()[0]->strip->Color(), display->warningColor);
    EXPECT_EQ(Cards()[1]->strip->Color(), display->errorColor);
    EXPECT_EQ(display->GetObject().GetComponentsInChildren<NoticeCard>()[0], Cards()[0])
        << "the first posted on top, the newer one under it";

    NoticeCard* first = Cards()[0];
    Notices().Post("save", "Saving again", engine::NoticeKind::NOTICE_INFO);
    world.Frames(1);
    EXPECT_EQ(CardTexts(), (std::vector<std::string>{"Saving again", "A screen could not load"}));
    EXPECT_EQ(Cards()[0], first) << "the same card, its text replaced";
    EXPECT_EQ(first->strip->Color(), display->infoColor);

    Notices().Clear("save");
    world.Frames(1);
    EXPECT_EQ(CardTexts(), std::vector<std::string>{"A screen could not load"});
}

TEST_F(NoticeDisplay, ATapOnACardPutsItAwayAndATapElsewhereReachesTheScreen) {
    Notices().Post("save", "Progress cannot be saved", engine::NoticeKind::NOTICE_WARNING);
    world.Frames(1);
    ASSERT_EQ(Cards().size(), 1u);
    // The card hangs from its pivot at its top edge.
    const glm::vec2 card = CentreOf(Cards()[0]) - glm::vec2(0.0f, 10.0f);

    TapAt(glm::vec2(card.x, 40.0f));
    EXPECT_EQ(screenClicks, 1) << "the screen under the notices still takes taps outside the card";
    EXPECT_TRUE(Notices().Has("save"));

    TapAt(card);
    EXPECT_EQ(screenClicks, 1) << "the card's own area is its own";
    EXPECT_FALSE(Notices().Has("save"));
    world.Frames(1);
    EXPECT_TRUE(Cards().empty());
}

TEST_F(NoticeDisplay, ShowsTheNewestWhenThereAreMoreThanItsRoomAndTheRestWhenRoomIsMade) {
    for (int i = 1; i <= display->maxShown + 1; ++i)
        Notices().Post("n" + std::to_string(i), "notice " + std::to_string(i), engine::NoticeKind::NOTICE_INFO);
    world.Frames(1);
    ASSERT_EQ(display->ShownCount(), display->maxShown);
    EXPECT_EQ(CardTexts().back(), "notice " + std::to_string(display->maxShown + 1));
    EXPECT_EQ(CardTexts().front(), "notice 2");
    Notices().Clear("n3");
    world.Frames(60);  // the others slide to their new places in real time
    EXPECT_EQ(CardTexts().front(), "notice 1") << "the oldest waiting one comes back when there is room";
}

TEST_F(NoticeDisplay, ANoticePostedFromAWorkerThreadShowsOnTheNextFrame) {
    std::thread([] {
        engine::Notices::Current().Post("load", "A picture could not load", engine::NoticeKind::NOTICE_ERROR);
    }).join();
    world.Frames(1);
    EXPECT_EQ(CardTexts(), std::vector<std::string>{"A picture could not load"});
}

}  // namespace
