// Empty fields are caught here first so the error shows without a round trip;
// the site checks again for the case where this script does not run.
(function () {
  var form = document.querySelector(".card");
  var account = document.getElementById("account");
  var password = document.getElementById("password");
  var error = document.getElementById("error");

  function show(text, field) {
    error.textContent = text;
    error.hidden = false;
    field.focus();
  }

  form.addEventListener("submit", function (event) {
    var noAccount = account.value.trim() === "";
    var noPassword = password.value === "";
    if (!noAccount && !noPassword) return;
    event.preventDefault();
    if (noAccount && noPassword) show("请输入账号和密码", account);
    else if (noAccount) show("请输入账号", account);
    else show("请输入密码", password);
  });

  [account, password].forEach(function (field) {
    field.addEventListener("input", function () { error.hidden = true; });
  });
})();
