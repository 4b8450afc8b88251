"""HTML of the demo operator site. Every value that comes from a request goes
through esc() before it reaches markup."""

from html import escape

LOGIN_PATH = "/vrhd/client/"
LOGIN_QUERY = "channel=guanwang_weiduan_vrhd"
LOGIN_URL = LOGIN_PATH + "?" + LOGIN_QUERY
SIGN_IN_PATH = "/vrhd/client/signin"
GAME_PATH = "/vrhd/game/"
GO_PATH = "/vrhd/go"
NEWS_PATH = "/vrhd/news/"
STATIC_PREFIX = "/vrhd/static/"
# .invalid never resolves (RFC 6761), so following this link never leaves the machine.
UNREACHABLE_URL = "https://unreachable.invalid/"

GAME_TITLE = "摘星"
LOGIN_TITLE = "Varnholt 登录"
# Between the login page's title and the account it remembers.
REMEMBERED_MARK = " · "


def esc(text):
    return escape(str(text), quote=True)


def game_url(client, server):
    return f"{GAME_PATH}?client={client}&server={server}"


def _page(title, body_class, body, scripts=()):
    tags = "".join(f'<script src="{STATIC_PREFIX}{name}"></script>' for name in scripts)
    return f"""<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{esc(title)}</title>
<link rel="icon" href="{STATIC_PREFIX}favicon.svg" type="image/svg+xml">
<link rel="stylesheet" href="{STATIC_PREFIX}site.css">
</head>
<body class="{body_class}">
{body}
{tags}
</body>
</html>
"""


def login_page(account="", error="", remembered=None):
    """The sign-in form, laid out for a 600 x 380 pane. The tour clicks its
    fields at fixed places, so their boxes are pinned in site.css.
    remembered: the account this browser signed in with last (its cookie), which
    the page greets and names in its title, so that it shows from outside whose
    sign-in a browser's profile keeps."""
    hidden = "" if error else " hidden"
    note = (f"欢迎回来，{esc(remembered)}<br>本机已记住您的登录" if remembered
            else "演示站点：任意账号和密码<br>都可以登录")
    title = LOGIN_TITLE + (REMEMBERED_MARK + remembered if remembered else "")
    body = f"""<main class="login">
  <section class="brand" aria-label="Varnholt">
    <div class="brand-mark" aria-hidden="true"></div>
    <h1>Varnholt</h1>
    <p class="brand-sub">{GAME_TITLE} · 演示服</p>
    <p class="brand-note">{note}</p>
  </section>
  <form class="card" method="post" action="{SIGN_IN_PATH}" novalidate autocomplete="off">
    <h2>账号登录</h2>
    <label class="field account"><span>账号</span>
      <input name="account" id="account" maxlength="64" placeholder="请输入账号"
             value="{esc(account)}" autofocus spellcheck="false"></label>
    <label class="field password"><span>密码</span>
      <input name="password" id="password" type="password" maxlength="64"
             placeholder="请输入密码"></label>
    <p class="error" id="error" role="alert"{hidden}>{esc(error)}</p>
    <button type="submit" id="signin">登 录</button>
    <p class="foot">第 1 区 · 星海</p>
  </form>
</main>"""
    return _page(title, "login-body", body, ["login.js"])


def game_page(player, server, client, webgl=False):
    """The game: a canvas that fills the window, with a bar of links that show
    the client's pop-up, load-error and game-address paths. webgl: the same game
    drawn with WebGL, as the operator's games are."""
    other = 1 if server == 2 else 2
    body = f"""<canvas id="sky" aria-label="{GAME_TITLE}"></canvas>
<nav class="hud">
  <span class="badge">Varnholt</span>
  <span class="who">第 {esc(server)} 区 · {esc(player)}</span>
  <a href="{NEWS_PATH}" target="_blank" rel="noopener">新闻公告</a>
  <a href="{GO_PATH}?server={other}">切换到 {other} 区</a>
  <a href="{UNREACHABLE_URL}">备用线路</a>
</nav>
<p class="help">鼠标或 ← → 移动 · 空格暂停 · Q 退出本局 · 接住星星，躲开陨石</p>
<div id="data" data-server="{esc(server)}" data-client="{esc(client)}" hidden></div>"""
    return _page(f"{GAME_TITLE} — 得分 0", "game-body", body, ["game-gl.js" if webgl else "game.js", "game-sound.js"])


NEWS = [
    ("2024-06-01", "版本更新", "新增金色流星：接住可得 5 分，连击越高加分越多。"),
    ("2024-05-20", "活动", "星海夜巡：本周每日累计得分前十名的玩家获得纪念徽章。"),
    ("2024-05-12", "维护", "服务器例行维护已完成，感谢各位玩家的耐心等待。"),
    ("2024-05-01", "公告", "微端上线：独立窗口运行，支持全屏和老板键。"),
]


def news_page():
    items = "".join(
        f'<li><time>{esc(d)}</time><span class="tag">{esc(t)}</span><p>{esc(text)}</p></li>'
        for d, t, text in NEWS)
    body = f"""<main class="sheet">
  <h1>新闻公告</h1>
  <ul class="news">{items}</ul>
  <p class="back"><a href="{LOGIN_URL}">返回登录页</a></p>
</main>"""
    return _page("Varnholt 新闻公告", "sheet-body", body)


ERROR_TEXT = {
    400: "请求无效",
    403: "禁止访问",
    404: "找不到页面",
    405: "不支持该请求方法",
    408: "请求超时",
    411: "缺少内容长度",
    413: "请求内容过大",
    414: "请求地址过长",
    415: "不支持的内容类型",
    431: "请求头过大",
    500: "服务器内部错误",
    501: "不支持该请求方法",
    502: "网关错误",
    503: "服务暂不可用",
}


def error_text(code):
    return ERROR_TEXT.get(code, "请求失败")


def error_page(code, detail=""):
    detail_html = f'<p class="detail">{esc(detail)}</p>' if detail else ""
    body = f"""<main class="sheet error-sheet">
  <p class="code">{int(code)}</p>
  <h1>{esc(error_text(code))}</h1>
  {detail_html}
  <p class="back"><a href="{LOGIN_URL}">返回登录页</a></p>
</main>"""
    return _page(f"{int(code)} {error_text(code)}", "sheet-body", body)
