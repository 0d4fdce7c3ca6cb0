// Every dialog template of Kestrelix made into its widgets under the Qt driver (offscreen), as the
// program shows it: each static's, button's, check box's and radio button's text fits its control
// by the metrics of the font it is drawn in, and the dialog units follow that font.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "apps/kestrelix/resources.h"
#include "platform/afx/qt/afxqt.h"
#include "platform/afx/ui/afxwin.h"
#include "shell/resource.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/text_fit.h"

namespace {

class DialogTextFit : public guitest::QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        resources = KestrelixResources();
        afx::ui::installResources(resources);
        startDriver();
        afx::ui::ui().bindUiThread();
    }
    std::shared_ptr<afx::ui::ResourceSet> resources;
};

// The dialog bar's serial-console Execute button is 6 dialog units wide and hidden for good.
bool neverShown(UINT templateId, int controlId) { return templateId == IDD_DIALOGBAR && controlId == IDC_SOS_EXECUTE; }

// A window to hold the templates that are child forms (the dialog bar).
class Host : public CWnd {
public:
    BOOL Make() {
        return CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 1000, 300, nullptr,
                        nullptr);
    }
};

TEST_F(DialogTextFit, EveryControlOfEveryTemplateShowsItsWholeText) {
    Host host;
    ASSERT_TRUE(host.Make());
    std::vector<std::string> cut;
    int templates = 0, texts = 0;
    for (const auto& [id, t] : resources->dialogs()) {
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(id, &host)) << id;
        dlg.ShowWindow(SW_SHOWNA);
        drv->processEvents();
        ++templates;
        std::string name = std::to_string(id) + " \"" + std::string(t.caption.GetString()) + "\"";
        // A picture of it as it shows: laid out and polished as a person sees it.
        QImage picture = drv->render(dlg.m_hWnd);
        EXPECT_GT(guitest::colours(picture), 1u) << name;
        bool fits = true;
        for (const afx::ui::ControlTemplate& c : t.controls) {
            HWND h = nullptr;
            // Controls without an id of their own share IDC_STATIC: find each by its place.
            for (HWND k : afx::ui::ui().find(dlg.m_hWnd)->children) {
                const afx::ui::Window* kw = afx::ui::ui().find(k);
                if (kw && kw->dluRect.left == c.x && kw->dluRect.top == c.y && kw->id == c.id) h = k;
            }
            ASSERT_NE(h, nullptr) << name << " control " << c.id;
            QWidget* w = drv->widget(h);
            ASSERT_NE(w, nullptr) << name << " control " << c.id;
            if (c.text.IsEmpty() || neverShown(id, c.id)) continue;
            ++texts;
            std::string overflow = guitest::textOverflow(w);
            if (!overflow.empty()) {
                cut.push_back(name + " control " + std::to_string(c.id) + ": " + overflow);
                fits = false;
            }
        }
        if (!fits) picture.save(QString::fromStdString("cut_dialog_" + std::to_string(id) + ".png"));
        dlg.DestroyWindow();
    }
    EXPECT_GE(templates, 45);
    EXPECT_GE(texts, 390);
    std::string all;
    for (const auto& s : cut) all += s + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << all;
}

}  // namespace
