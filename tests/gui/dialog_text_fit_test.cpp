// Every dialog template of Kestrelix made into its widgets under the Qt driver (offscreen), as the
// program shows it: each static's, button's, check box's and radio button's text fits its control
// by the metrics of the font it is drawn in, the dialog units follow that font, and what a group
// box frames lies inside the frame it draws.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "apps/kestrelix/resources.h"
#include "platform/afx/qt/afxqt.h"
#include "platform/afx/ui/afxdlgs.h"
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

bool isGroupBox(const afx::ui::ControlTemplate& c) {
    return c.className == afx::ui::wc::Button && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}
bool inside(const afx::ui::ControlTemplate& c, const afx::ui::ControlTemplate& g) {
    return c.x >= g.x && c.y >= g.y && c.x + c.cx <= g.x + g.cx && c.y + c.cy <= g.y + g.cy;
}

// Where a group box draws its frame's top line (a style may place it elsewhere than it reports):
// the first row that is not the background, near the box's right end, past its title.
int drawnFrameTop(QGroupBox* box) {
    QImage img = box->grab().toImage();
    const QRgb background = box->palette().color(QPalette::Window).rgb();
    const int x = img.width() - 4;
    for (int y = 0; x >= 0 && y < img.height(); ++y)
        if (img.pixel(x, y) != background) return y;
    return 0;
}

// Every template of the program, and the framework's find dialog that the log view shows.
TEST_F(DialogTextFit, EveryControlOfEveryTemplateShowsItsWholeTextInsideItsGroupsFrame) {
    Host host;
    ASSERT_TRUE(host.Make());
    std::vector<std::string> cut;
    int templates = 0, texts = 0, framed = 0;
    std::vector<std::pair<UINT, const afx::ui::DialogTemplate*>> shown;
    for (const auto& [id, t] : resources->dialogs()) shown.emplace_back(id, &t);
    shown.emplace_back(FINDDLGORD, afx::ui::ResourceSet::framework().findDialog(FINDDLGORD));
    for (const auto& [id, tp] : shown) {
        ASSERT_NE(tp, nullptr) << id;
        const afx::ui::DialogTemplate& t = *tp;
        CDialog dlg;
        if (resources->findDialog(id))
            ASSERT_TRUE(dlg.Create(id, &host)) << id;
        else
            ASSERT_TRUE(dlg.CreateFromTemplate(t, &host, false)) << id;
        dlg.ShowWindow(SW_SHOWNA);
        drv->processEvents();
        ++templates;
        std::string name = std::to_string(id) + " \"" + std::string(t.caption.GetString()) + "\"";
        // A picture of it as it shows: laid out and polished as a person sees it.
        QImage picture = drv->render(dlg.m_hWnd);
        EXPECT_GT(guitest::colours(picture), 1u) << name;
        bool fits = true;
        std::vector<QWidget*> widgets;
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
            widgets.push_back(w);
            if (c.text.IsEmpty() || neverShown(id, c.id)) continue;
            ++texts;
            std::string overflow = guitest::textOverflow(w);
            if (!overflow.empty()) {
                cut.push_back(name + " control " + std::to_string(c.id) + ": " + overflow);
                fits = false;
            }
        }
        // A control the template places inside a group box lies inside the frame the box draws,
        // clear of its lines (two pixels each).
        for (size_t gi = 0; gi < t.controls.size(); ++gi) {
            auto* box = qobject_cast<QGroupBox*>(widgets[gi]);
            if (!isGroupBox(t.controls[gi]) || !box) continue;
            QRect frame = box->geometry();
            frame.setTop(frame.top() + drawnFrameTop(box));
            const QRect room = frame.adjusted(2, 2, -2, -2);
            for (size_t ci = 0; ci < t.controls.size(); ++ci) {
                const afx::ui::ControlTemplate& c = t.controls[ci];
                if (ci == gi || !inside(c, t.controls[gi]) || !widgets[ci]->isVisible()) continue;
                ++framed;
                if (room.contains(widgets[ci]->geometry())) continue;
                QRect g = widgets[ci]->geometry();
                cut.push_back(name + " control " + std::to_string(c.id) + " \"" +
                              std::string(c.text.GetString()) + "\" at " + std::to_string(g.left()) + "," +
                              std::to_string(g.top()) + " " + std::to_string(g.width()) + "x" +
                              std::to_string(g.height()) + " crosses the frame of \"" +
                              box->title().toStdString() + "\" from " + std::to_string(frame.left()) + "," +
                              std::to_string(frame.top()) + " to " + std::to_string(frame.right()) + "," +
                              std::to_string(frame.bottom()));
                fits = false;
            }
        }
        if (!fits) picture.save(QString::fromStdString("cut_dialog_" + std::to_string(id) + ".png"));
        dlg.DestroyWindow();
    }
    EXPECT_GE(templates, 46);
    EXPECT_GE(texts, 400);
    EXPECT_GE(framed, 100);
    std::string all;
    for (const auto& s : cut) all += s + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << all;
}

}  // namespace
