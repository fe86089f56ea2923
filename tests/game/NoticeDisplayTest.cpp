/*
 * Posts notices under string keys, lets the world run, and checks the cards that the display then
 * shows. The notices and the cards are linked only through `engine::Notices::Current()`: a test
 * posts or clears there, the display follows on a later frame, and so a frame must run between a
 * change and a look at the cards. Taps take the same path as a player's, through the engine's
 * input queue. The last test measures instead of reading texts, and its helpers bring rectangles
 * and glyphs into one space, canvas units, so that they can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Notices.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/widgets/Button.h"
#include "game/screens/NoticeCard.h"
#include "game/screens/UINotice.h"

using namespace game;

namespace {

// The game's notice display on its own canvas over a screen that is one full-screen button, as the
// main scene places it (the card template is the game's own).
class NoticeDisplay : public ::testing::Test {
protected:
    // Two separate canvases are built, so that a tap has two possible receivers: a card, or the
    // button that fills the screen beneath it.
    void SetUp() override {
        engine::Object* screenRoot = world.Scene().CreateObject("Screen");
        screenRoot->AddComponent<engine::Canvas>();
        engine::Object* under = world.Scene().CreateObject("Under", screenRoot);
        auto* rect = under->AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the button over its whole canvas,
        // so a tap that misses the cards lands on it wherever it falls.
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        rect->SetSizeDelta(glm::vec2(0.0f));
        under->AddComponent<engine::UiImage>()->raycastTarget = true;
        // The count shows whether a tap got through to the screen; it adds up over a test and is
        // not reset.
        under->AddComponent<engine::Button>()->onClick.AddListener([this] { ++screenClicks; });

        engine::Object* noticeRoot = world.Scene().CreateObject("Notices");
        // The sort order places the notices over the screen, which is what gives a card the first
        // claim on a tap.
        noticeRoot->AddComponent<engine::Canvas>()->sortOrder = UINotice::CANVAS_SORT_ORDER;
        display = noticeRoot->AddComponent<UINotice>();
        world.Frames(1);
    }

    engine::Notices& Notices() { return engine::Notices::Current(); }

    // Top to bottom, as the player reads them.
    std::vector<NoticeCard*> Cards() {
        // Sorted by height because y grows upwards on screen, so the highest card comes first. The
        // pointers are gathered anew on each call, since cards come and go between frames.
        auto cards = display->GetObject().GetComponentsInChildren<NoticeCard>();
        std::sort(cards.begin(), cards.end(),
                  [this](NoticeCard* a, NoticeCard* b) { return CentreOf(a).y > CentreOf(b).y; });
        return cards;
    }
    std::vector<std::string> CardTexts() {
        std::vector<std::string> texts;
        // A card without a label still yields an entry, so the list stays as long as the list of
        // cards and the comparison fails visibly.
        for (NoticeCard* card : Cards()) texts.push_back(card->message ? card->message->GetText() : "?");
        return texts;
    }

    // Press and release are both queued before a frame runs, at the same point, so they read as a
    // tap and not as a drag.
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
    // The order of the cards in the hierarchy is compared with their order on screen, so that the
    // two do not drift apart.
    EXPECT_EQ(display->GetObject().GetComponentsInChildren<NoticeCard>()[0], Cards()[0])
        << "the first posted on top, the newer one under it";

    // The pointer is kept across the next post to tell a card that was updated from one that was
    // removed and built again with the same text.
    NoticeCard* first = Cards()[0];
    // The key `save` is already on display, so this replaces the text and the kind, and with the
    // kind the colour of the strip, but keeps the place on top.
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

    // The x is the card's own, so only the height separates this tap from one that hits.
    TapAt(glm::vec2(card.x, 40.0f));
    EXPECT_EQ(screenClicks, 1) << "the screen under the notices still takes taps outside the card";
    EXPECT_TRUE(Notices().Has("save"));

    TapAt(card);
    // Still 1, the count from the first tap: the card must take this tap without passing it on to
    // the button under it.
    EXPECT_EQ(screenClicks, 1) << "the card's own area is its own";
    EXPECT_FALSE(Notices().Has("save"));
    world.Frames(1);
    EXPECT_TRUE(Cards().empty());
}

TEST_F(NoticeDisplay, ShowsTheNewestWhenThereAreMoreThanItsRoomAndTheRestWhenRoomIsMade) {
    // One more than fits. With room for three, notices 1 to 4 are posted and 2, 3 and 4 are shown;
    // clearing `n3` leaves room for notice 1, which returns to the top because it is the oldest.
    // The test needs `maxShown` to be at least 2, or `n3` would not exist.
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
    // The thread is joined before the frame runs, so the post is complete by then and the result
    // does not depend on timing.
    std::thread([] {
        engine::Notices::Current().Post("load", "A picture could not load", engine::NoticeKind::NOTICE_ERROR);
    }).join();
    world.Frames(1);
    EXPECT_EQ(CardTexts(), std::vector<std::string>{"A picture could not load"});
}

// A rectangle in canvas units, bottom-left origin.
struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    // The slack is granted on all four sides, so the inner box may stick out by up to 3 units and
    // still count as held.
    bool Holds(const Box& inner) const {
        constexpr float SLACK = 3.0f;  // a glyph bitmap's padding past its ink
        return inner.min.x >= min.x - SLACK && inner.min.y >= min.y - SLACK && inner.max.x <= max.x + SLACK &&
               inner.max.y <= max.y + SLACK;
    }
};

engine::UiResolved Resolved(const engine::Object& object) {
    engine::UiResolved resolved;
    engine::UiLayout::Resolve(object, resolved);
    return resolved;
}

Box BoxOf(const engine::Object& object) {
    // The resolved rectangle is in canvas units already, so it needs no division by the scale,
    // unlike the glyph quads in `InkOf`.
    const engine::UiRect rect = Resolved(object).state.rect;
    return {rect.Min(), rect.Max()};
}

// Where the glyphs of a label were laid out (the layout is in screen pixels from its rectangle's corner).
Box InkOf(engine::Text& text) {
    const engine::TextLayoutResult& layout = text.Refresh();
    const engine::UiResolved resolved = Resolved(text.GetObject());
    // Starts inside out, so that the first quad sets both corners; a starting value of zero would
    // wrongly stretch the box to the origin.
    Box ink{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const engine::UiQuad& quad : layout.quads) {
        // Dividing by the scale turns pixels into canvas units: at a scale of 2, a glyph 30 pixels
        // in starts 15 units from the rectangle's corner.
        ink.min = glm::min(ink.min, resolved.state.rect.Min() + quad.dest.Min() / resolved.scale);
        ink.max = glm::max(ink.max, resolved.state.rect.Min() + quad.dest.Max() / resolved.scale);
    }
    return ink;
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += (i ? " " : "") + text;
    return all;
}

// Every card holds its laid-out text inside the text's own rectangle (clear of the card's edges and
// its cross), and the screen holds every card, at a phone's sizes, for a table of texts from one line
// to one far too long for any card; stacked together, no card covers another.
TEST_F(NoticeDisplay, EachCardHoldsItsTextAndTheScreenHoldsTheCards) {
    struct TextCase {
        std::string text;
        std::size_t lines;  // at least this many once wrapped
        bool cut;           // too long for the tallest card
    };
    const std::vector<TextCase> cases{
        {"Progress cannot be saved", 1, false},
        {"Saved progress was damaged and kept aside. Restored: level 1, 100 coins", 2, false},
        {"Progress cannot be saved: the data folder is read-only. Your level and coins stay as they are until the "
         "game closes.",
         3, false},
        {Repeated("The record could not be written to the data folder.", 30), 6, true},
    };
    // Raised to the number of cases so that all the cards are up together, which the check for
    // overlap needs.
    display->maxShown = static_cast<int>(cases.size());
    struct Size {
        int width, height;
    };
    // Both sizes have the same 9:16 shape, so the second pass changes the pixel scale and not the
    // proportions.
    for (const Size size : {Size{540, 960}, Size{360, 640}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Device::Instance().screen.SetDisplaySize(size.width, size.height);
        for (std::size_t i = 0; i < cases.size(); ++i)
            Notices().Post("n" + std::to_string(i), cases[i].text, engine::NoticeKind::NOTICE_WARNING);
        world.Frames(60);  // fitted, and slid to their places
        const std::vector<NoticeCard*> cards = Cards();
        // Fatal because cards and cases are paired by index below. The pairing holds because the
        // notices are posted in table order and are stacked from the top in that order.
        ASSERT_EQ(cards.size(), cases.size());
        const engine::UiResolved canvas = Resolved(display->GetObject());
        const Box screen{glm::vec2(0.0f), glm::vec2(size.width, size.height) / canvas.scale};
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const TextCase& c = cases[i];
            SCOPED_TRACE(c.text.substr(0, 40));
            NoticeCard& card = *cards[i];
            const Box cardBox = BoxOf(card.GetObject());
            // `InkOf` refreshes the label, so the `LastLayout()` read further down describes the
            // text as it is now.
            const Box ink = InkOf(*card.message);
            const Box room = BoxOf(card.message->GetObject());
            EXPECT_TRUE(room.Holds(ink)) << "text " << ink.min.x << "," << ink.min.y << " to " << ink.max.x << ","
                                         << ink.max.y << " outside its room on the card " << room.min.x << ","
                                         << room.min.y << " to " << room.max.x << "," << room.max.y;
            // The checks form a chain: ink within its label, label within its card, card within
            // the screen.
            EXPECT_TRUE(cardBox.Holds(room));
            EXPECT_TRUE(screen.Holds(cardBox)) << "the card runs off the screen";
            if (i > 0) {
                // With y growing upwards, this card's top edge must not rise past the bottom edge
                // of the card before it.
                EXPECT_LE(cardBox.max.y, BoxOf(cards[i - 1]->GetObject()).min.y) << "covers the card above";
            }
            EXPECT_GE(card.message->LastLayout().lines.size(), c.lines);
            EXPECT_GE(card.Height(), card.minHeight);
            EXPECT_LE(card.Height(), card.maxHeight);
            // One line and three lines have a definite expected height; the two-line text is held
            // only to the general limits above.
            if (c.lines == 1) {
                EXPECT_EQ(card.Height(), card.minHeight) << "one line keeps the card's least height";
            }
            if (c.lines >= 3) {
                EXPECT_GT(card.Height(), card.minHeight) << "three lines need a taller card";
            }
            if (c.cut) {
                EXPECT_TRUE(card.message->GetText().ends_with("\xE2\x80\xA6")) << "the cut is shown";
            } else {
                EXPECT_EQ(card.message->GetText(), c.text) << "a text that fits is shown whole";
            }
        }
        // Cleared, with a frame to take the cards down, so the next size starts from an empty
        // display and fits new cards.
        for (std::size_t i = 0; i < cases.size(); ++i) Notices().Clear("n" + std::to_string(i));
        world.Frames(1);
    }
}

}  // namespace
