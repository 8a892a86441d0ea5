// Every dialog template shown as the program shows it (its font and face colour, offscreen): each
// text of a static, button, check box and radio button is whole in its control, and every dialog paints
// the one face colour.
#include "LayoutChecks.h"

#include "vistrel/res/DialogTemplate.h"

namespace {

class DialogLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureTestApp();
        UseProgramLook();
    }
};

TEST_F(DialogLayout, EveryTemplateShowsItsTextsWholeOnTheFaceColour)
{
    const QString face = ProgramFaceColour().name();
    ASSERT_EQ(DialogFaceColour().name(), face);
    const std::vector<unsigned> ids = DialogTemplateIds();
    ASSERT_GT(ids.size(), 100u);
    for (unsigned id : ids) {
        CDialog dlg(*FindDialogTemplate(id));
        ASSERT_TRUE(dlg.BuildAndInit());
        dlg.show();
        EXPECT_EQ(dlg.font(), ProgramDialogFont()) << id;
        for (QWidget* w : Controls(dlg)) {
            const QString cut = TextCut(w);
            EXPECT_TRUE(cut.isEmpty()) << Where(dlg, w).toStdString() << ": " << cut.toStdString();
        }
        const QPoint p = FreePoint(dlg);
        if (p.x() >= 0) {
            EXPECT_EQ(dlg.grab().toImage().pixelColor(p).name(), face) << dlg.Template().file.toStdString();
        }
        dlg.hide();
    }
}

}  // namespace
