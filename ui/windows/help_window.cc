/*
 * Shows one block of translated HTML in a text browser laid out to fill the dialog. The
 * constructor and changeEvent both take the title from tr() and the body from Text(), so a
 * language switch replaces both while the window stays open.
 */
#include "windows/help_window.h"

#include <QEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace varnel::ui {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  browser_ = new QTextBrowser(this);
  // With this off, a click on a link cannot make the browser navigate away from the help text.
  browser_->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  setWindowTitle(tr("使用说明"));
  browser_->setHtml(Text());
  resize(560, 520);
}

QString HelpWindow::Text() {
  return tr(
      "<h3>主窗口</h3>"
      "<p>四个列表是四个缓冲区 Buffer1 到 Buffer4 "
      "的数据，旁边是各自的数据个数、"
      "空闲个数、已放入的数据和填充程度；下面是线程总数、运行和等待的线程数。"
      "“开始”先问数据来自随机字符还是文本文件，再问参数；“暂停”“继续”“结束”"
      "“复位”控制运行，“结束”显示结果，可保存为报告。这些命令也在菜单“运行”中。"
      "</p>"
      "<h3>线程观察（Ctrl+I）</h3>"
      "<p>"
      "在菜单“查看”中打开。“线程”页列出每个线程在做什么、等待什么、持有什么；"
      "“缓冲区”页列出信号量和锁；“时间线”页画出每个线程的状态随时间的变化；"
      "“数据项”页给出一个数据项经过的路径（在主窗口的列表中点一项即可跳到它）；"
      "“统计”页给出吞吐量和等待时间。窗口上方一行说明运行为何停住。"
      "“导出跟踪…”把记录保存为可在跟踪查看器中打开的文件。</p>"
      "<h3>模拟时钟</h3>"
      "<p>"
      "在菜单“模拟”或线程观察的“运行方式”页中，运行之间可以选择真实线程或模拟时"
      "钟。"
      "模拟时钟上可以调速度、暂停时钟、单步（F10）、"
      "一直走到任一线程的状态改变（Shift+F10），或快进到某个时刻。</p>"
      "<h3>运行文件</h3>"
      "<p>"
      "模拟时钟上的运行会被记录：“保存运行…”把配置、输入和命令的时刻写入文件，"
      "“载入运行…”读回并停在运行的开始，“重放到…”从头重放到某个时刻，"
      "每次都得到同样的事件。</p>"
      "<h3>显示比例与语言</h3>"
      "<p>菜单“查看”中的“显示比例”（Ctrl+= / Ctrl+- / Ctrl+0）和“语言 / "
      "Language”"
      "会立即作用于所有窗口，并在下次启动时保留。</p>");
}

void HelpWindow::changeEvent(QEvent* e) {
  // tr() returns a finished string, so text already set stays in the old language until it is set
  // again. Any translated text added to the constructor needs a matching line here.
  if (e->type() == QEvent::LanguageChange) {
    setWindowTitle(tr("使用说明"));
    browser_->setHtml(Text());
  }
  QDialog::changeEvent(e);
}

}  // namespace varnel::ui
