/*
 * Builds a self-contained test page of coloured Chinese text and returns it as a data: address, so
 * no server or file is needed. The page stands still until its script is called: varnholtChange
 * alters the counter line alone, and varnholtMove starts or stops the scrolling. The shift runs
 * 0..31 pixels, two 16-pixel lines, and then starts over.
 */
#include "tests/support/TextPanelPage.h"

#include "cef/runtime/base/Base64.h"

namespace {

// Four panels of lines in the four colours; a counter line that varnholtChange bumps; an
// animation that shifts the panels' text by a pixel a frame and bumps the counter.
const char kPage[] =
    u8"<!doctype html><html><head><meta charset=utf-8><style>"
    u8"body{margin:0;background:#0d1117;overflow:hidden}"
    u8".panel{position:absolute;width:320px;height:380px;padding:10px;overflow:hidden;"
    u8"background:#1b2230;border:1px solid #3a4458}"
    u8"p{margin:0;font:12px 'WenQuanYi Zen Hei',sans-serif;line-height:16px;white-space:nowrap}"
    u8".r{color:#ff3b30}.g{color:#34c759}.y{color:#ffd60a}.b{color:#2f7dff}"
    u8"#n{position:absolute;left:20px;top:440px;font:12px 'WenQuanYi Zen Hei',sans-serif;color:#ff3b30}"
    u8"</style></head><body><div id=n>第 0 回合</div><script>"
    u8"var words=['攻击力','防御','暴击率','火焰伤害','冰霜抗性','生命值','法力','移动速度','经验','金币'];"
    u8"var colours=['r','g','y','b'];"
    u8"for(var k=0;k<4;k++){var d=document.createElement('div');d.className='panel';"
    u8"d.style.left=(20+k*350)+'px';d.style.top='20px';var h='';"
    u8"for(var i=0;i<46;i++){var w=words[(i+k)%10],v=words[(i*3+k)%10];"
    u8"h+='<p class='+colours[(i+k)%4]+'>'+w+' +'+(i*37%500)+' '+v+' '+(i*13%97)+'% 装备 '+(i+k*46)+'</p>';}"
    u8"d.innerHTML='<div class=t>'+h+'</div>';document.body.appendChild(d);}"
    u8"var n=0,moving=false,shift=0;"
    u8"window.varnholtChange=function(){n++;document.getElementById('n').textContent='第 '+n+' 回合';return n};"
    u8"function f(){if(!moving)return;shift=(shift+1)%32;varnholtChange();"
    u8"var t=document.querySelectorAll('.t');for(var i=0;i<t.length;i++)t[i].style.transform="
    u8"'translateY('+(-shift)+'px)';requestAnimationFrame(f)}"
    u8"window.varnholtMove=function(on){var was=moving;moving=on;if(on&&!was)requestAnimationFrame(f);return on};"
    u8"</script></body></html>";

}  // namespace

std::string TextPanelPage::Address(bool moving) {
  std::string html(kPage);
  // Inserted just before the closing body tag, the call comes after the page's own script, which
  // must already have defined varnholtMove.
  if (moving) html.replace(html.find("</body>"), 0, "<script>varnholtMove(true)</script>");
  // Base64 keeps characters such as # and % in the page from being read as part of the address.
  return "data:text/html;charset=utf-8;base64," + Base64::Encode(html);
}
