QUELLNET и binkd
================

Файл хуков quellnet.pl не даёт binkd звонить узлу в течение часа. По
умолчанию хук ставит узел на холд после неудачного звонка, если виноват узел
или связь с ним. Файл хуков задаёт четыре хука binkd: on_start, on_call,
on_error и after_session. Все четыре вместе в этой инструкции называются
«хук». Кроме того, в инструкции используются такие термины:

- Холд — состояние, в котором binkd не звонит узлу.
- Флаг — пустой файл в каталоге флагов. По умолчанию это
  /var/spool/ftn/quellnet. Флаг создаёт программа quellnet. Флаг держит узел
  на холде час от своего времени изменения, mtime.
- Файл холда binkd — файл .hld в аутбаунде binkd. Пока время в этом файле не
  наступило, binkd узлу не звонит.

Как холд ставится и снимается:

1. Звонок на узел не удался, и виноват сам узел или связь с ним. Хук
   запускает программу, и она создаёт флаг узла.
2. Когда binkd в следующий раз собирается звонить узлу, хук пишет файл холда
   binkd. Потом хук отменяет этот звонок.
3. binkd не звонит узлу, пока не наступит время, записанное в файле холда
   binkd. Потом binkd удаляет этот файл. Снова он позвонит узлу, когда для него
   появится почта или полл.

Почту хук не удаляет. Входящие сессии от этого узла он не отвергает.

Пакет .deb устанавливает файл хуков в /usr/share/quellnet/binkd/quellnet.pl.
Эту инструкцию он кладёт в /usr/share/doc/quellnet/README.binkd.ru, а
английскую — рядом, в README.binkd. В tar.gz это contrib/binkd/quellnet.pl,
contrib/binkd/README.ru и contrib/binkd/README.
Код хука лежит в модулях Perl, в каталоге lib рядом с quellnet.pl. Хук
загружает их только оттуда.

Хуку нужен binkd с поддержкой Perl. binkd из Debian собран с Perl. Чтобы
проверить, выполните `binkd -vv`. Среди опций сборки должен быть perl. Хук
проверяют только в Linux. Код должен работать и в BSD. Другие системы, в том
числе Windows, не поддерживаются.


Установка
---------

Если binkd работает как служба Debian:

1. Сначала поставьте binkd: `sudo apt install binkd`. Пакет binkd создаёт
   пользователя ftn и каталог /var/spool/ftn. binkd работает от имени ftn.
   Пакет quellnet создаёт каталог флагов в /var/spool/ftn.
2. Поставьте пакет: `sudo apt install ./quellnet_1.5.0_amd64.deb`.
3. Добавьте в /etc/binkd/binkd.cfg одну строку:

       perl-hooks /usr/share/quellnet/binkd/quellnet.pl

4. Перезапустите binkd. С systemd это `sudo systemctl restart binkd`. Без
   systemd выполните две команды:

       sudo start-stop-daemon --stop --oknodo --retry 5 \
           --pidfile /run/ftn/binkd.pid --exec /usr/sbin/binkd
       sudo service binkd start

   Без systemd не пользуйтесь `sudo service binkd restart`. Эта команда не
   перезапускает binkd из Debian. Остановить binkd ей не удаётся, и старый
   binkd продолжает работать. Поэтому и запуск не удаётся. Команда печатает
   следующее и завершается с кодом 0:

       Stopping FTN mailer: binkdstart-stop-daemon: matching only on non-root pidfile /run/ftn/binkd.pid is insecure
        failed!
       Starting FTN mailer: binkd failed!

Без systemd binkd пишет свой pid-файл /run/ftn/binkd.pid от имени ftn.
Init-скрипт при остановке передаёт start-stop-daemon только этот pid-файл.
Владелец этого pid-файла не root. Поэтому по одному этому pid-файлу
start-stop-daemon процесс не ищет. Команда остановки выше передаёт ещё и
`--exec /usr/sbin/binkd`. Так что start-stop-daemon останавливает старый binkd,
и следующий запуск удаётся.

После этого каждый холд виден в логе binkd, /var/log/binkd/binkd. Сначала идёт
строка о неудачном звонке. За ней идёт строка отчёта программы. Потом binkd
снова собирается звонить узлу, и хук этот звонок отменяет. Длинные строки
здесь перенесены, продолжение идёт с отступом. В логе это одна строка. Даты и
время записаны так, как их пишут binkd и программа. Программа пишет «trafic»
с одним f. Учитывайте это, когда ищете строку через grep.

    ? 22 Dec 05:30:45 [7091] connection to 2:5020/2@fidonet failed:
          Connection refused
    ? 22 Dec 05:30:45 [7091] quellnet: 22/12 05:30:45 QUELLNET: trafic for
          2:5020/2 hold (HAT) for one hour. (status 0)
    ? 22 Dec 05:31:00 [7120] quellnet: 2:5020/2@fidonet is held until
          22/12 06:30:45 by /var/spool/ftn/quellnet/00321c45.hat; binkd holds
          it by /var/spool/ftn/outb/139c0002.hld
    ? 22 Dec 05:31:00 [7120] call aborted by Perl on_call()

До 06:30:45 binkd не звонит узлу. О звонках на узел он ничего не пишет в лог и
процессов для них не запускает. Сессию, которую начал сам узел, binkd принимает
и пишет о ней в лог. Когда 06:30:45 пройдёт, binkd удалит свой файл холда.
Снова он позвонит узлу, когда для него появится почта или полл.

Каталог флагов — /var/spool/ftn/quellnet, права 0750. Владелец каталога —
ftn. От имени ftn служба Debian запускает binkd. Пакет создаёт каталог, если
пользователь ftn уже есть. Если каталога нет, его создаёт хук от имени
пользователя binkd. Пакет ставит файл /etc/cron.d/quellnet. По нему cron
каждые десять минут удаляет из каталога флаги старше часа. Он удаляет и
флаги, время которых больше чем на минуту опережает часы. Как поменять
расписание, каталог и оба предела, сказано в комментариях этого файла.

Если binkd запущен через systemd, служба разрешает binkd писать только в
/var/spool/ftn/ и /var/log/binkd/. Остальная файловая система доступна binkd,
хуку и программе только для чтения. Чтобы взять каталог флагов вне
/var/spool/ftn/, сделайте ftn владельцем этого каталога. Кроме того, службе binkd нужен
файл drop-in, который разрешает запись в этот каталог. Для /srv/ftn/flags
создайте каталог и откройте drop-in:

    sudo install -d -m 0750 -o ftn -g ftn /srv/ftn/flags
    sudo systemctl edit binkd

Допишите в редакторе эти строки и сохраните файл:

    [Service]
    ReadWritePaths=/srv/ftn/flags/

Задайте в binkd.cfg `perl-var quellnet_flags /srv/ftn/flags`. Потом
перезапустите binkd:

    sudo systemctl restart binkd

Без drop-in программа не сможет создать флаг, и холда не будет. После каждого
неудачного звонка в логе будут "read-only file system" и status 77. Без systemd
скрипт /etc/init.d/binkd запускает binkd. Скрипт тоже запускает его от имени
ftn, но запись на диск не ограничивает. Тогда каталогу флагов вне
/var/spool/ftn/ drop-in не нужен. Каталог флагов всё равно должен пройти
проверки из раздела «Безопасность».

Если вы ставили из tar.gz, как описано в README проекта, укажите в perl-hooks
/usr/local/share/quellnet/binkd/quellnet.pl. В примерах этой инструкции тогда
заменяйте /usr/share на /usr/local/share, а /usr/bin на /usr/local/bin.
Программа лежит в /usr/local/bin.
Этот каталог есть в PATH службы systemd. Без systemd binkd получает тот PATH, с
которым запущен `service`. Под sudo этот PATH задаёт sudo, часто из своего
secure_path. Если в этом PATH нет /usr/local/bin, задайте quellnet_tool
/usr/local/bin/quellnet.

binkd загружает только один файл perl-hooks. Если у вас есть свой файл хуков,
укажите в perl-hooks свой файл. Подключите в его начале quellnet.pl через
require. Из своих функций хуков вызывайте функции quellnet.pl с тем же именем и
приставкой quellnet_, например quellnet_on_call. quellnet.pl проверяет каждую
из четырёх функций отдельно. Если функция, например on_call, есть в вашем
файле, binkd вызывает вашу. Если её нет, binkd вызывает функцию из quellnet.pl.
Perl компилирует ваш файл целиком до того, как выполнит require. Поэтому
quellnet.pl видит, какие функции хуков есть в вашем файле:

<!-- example: sysop-hooks -->

    # /etc/binkd/hooks.pl, он указан в perl-hooks вместо quellnet.pl
    use strict;
    use warnings;
    require '/usr/share/quellnet/binkd/quellnet.pl';

    sub on_start { quellnet_on_start(); return 1; }
    sub on_call {
        return 0 unless quellnet_on_call(); # на холде: звонок отменяется
        # ... ваши проверки
        return 1;
    }
    sub on_error { quellnet_on_error(); return 1; }
    sub after_session { quellnet_after_session(); return 1; }
    1;


Обновление и перечитывание конфигурации
---------------------------------------

Пакет при установке и обновлении смотрит последнюю из всех строк perl-hooks в
binkd.cfg и во включаемых файлах вместе. Если она называет
/usr/share/quellnet/binkd/quellnet.pl, пакет заставляет работающий binkd
перечитать конфигурацию. После этого binkd работает с новым хуком. Открытые
сессии продолжаются. В терминале будет такая строка:

    quellnet: binkd (pid 4242) reloads its configuration and with it the new hook; its sessions go on

Если binkd запущен через systemd, в строке вместо номера процесса названа
служба binkd.service:

    quellnet: binkd.service reloads its configuration and with it the new hook; its sessions go on

Локальная политика может запретить перечитывание. Эту политику задаёт скрипт
policy-rc.d. В контейнере он часто запрещает перечитывание. Тогда строка
говорит об этом и называет команду:

    quellnet: binkd (pid 4242) keeps the old hook: the local policy (policy-rc.d) denies reloading it; run kill -HUP 4242 to load the new one

Выполните команду из строки через sudo, например `sudo kill -HUP 4242`.
Подставьте номер из своей строки. Под systemd строка кончается
словами "reload binkd.service to load the new one". Тогда выполните
`sudo systemctl reload binkd`.

Пакет заставляет перечитать конфигурацию только binkd, который работает с
/etc/binkd/binkd.cfg. binkd, у которого в perl-hooks указан свой файл хуков,
пакет не трогает. binkd, запущенный с другим файлом конфигурации, тоже остаётся
со старым хуком. Каждому binkd из этих двух видов пошлите сигнал сами:
`sudo kill -HUP PID`. PID — число из файла, который назван в его строке
pid-file.

Чтобы binkd перечитал конфигурацию, пошлите ему сигнал SIGHUP. Команда
`sudo systemctl reload binkd` посылает его: так в службе задан ExecReload.
binkd тогда заново читает конфигурацию и заново загружает файл perl-hooks.
Его сессии продолжаются. on_start при этом binkd не вызывает. Хук всё равно
снова проверяет настройки и пишет о каждой ошибке. Без systemd init-скрипт не
может ни заставить binkd перечитать конфигурацию, ни перезапустить его. При
перечитывании скрипт выдаёт ту же ошибку, что и при перезапуске в разделе
«Установка». Пошлите сигнал сами:
`sudo kill -HUP $(cat /run/ftn/binkd.pid)`.


Строки лога
-----------

Каждая строка хука начинается с "quellnet: ". В списке ниже это опущено.
Длинные строки здесь перенесены, продолжение идёт с отступом. В логе это одна
строка. Строки в логе английские: так их пишет хук. Под каждой строкой слева
сказано, что случилось, а справа — что делать.

Слова из заглавных букв обозначают части строки, которые меняются. ADDR — адрес
в том виде, как его пишет binkd, например 2:5020/2@fidonet. TOOLADDR — адрес в
том виде, который ждёт программа, например 2:5020/2.0. TOOL — значение
quellnet_tool. X — значение из строки perl-var. EXT — расширение. DOMAIN — имя
домена. FLAG — флаг, HLDFILE — файл холда binkd. D и D2 — каталоги. N — число.
WHY — системная ошибка, например "Permission denied". TEXT — текст ошибки binkd
или ответ удалённой стороны. REPORT — вывод программы. CAUSE — причина из
строки "no hold for", то есть часть строки после двоеточия. M — имя одного из
модулей хука, например Hold. V и V2 — номера версий.

Первые строки сообщают об ошибке в настройке или в каталоге. Это строки
уровня 1. binkd пишет строку уровня 1 при loglevel 1 и выше. Хук ищет такие
ошибки при старте binkd и ещё раз, когда binkd перечитывает конфигурацию.
«Перечитайте конфигурацию» в правой колонке значит
`sudo systemctl reload binkd`, а без systemd —
`sudo kill -HUP $(cat /run/ftn/binkd.pid)`.

    perl-var quellnet_when X is not failed, session or both; failed is used
      Такого значения хук не знает. Он     Исправьте строку perl-var.
      работает так, будто там failed.      Перечитайте конфигурацию.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT; no node is held
      Значение не подходит ни под одну     Исправьте путь. Перечитайте
      форму из раздела «Настройки». Хук    конфигурацию.
      не ставит узлы на холд.

    cannot make the flag directory D: WHY; no node is held until it exists
      Каталога флагов нет, и хук не смог   Создайте его: `sudo install -d
      его создать. Пока каталога нет,      -m 0750 -o ftn -g ftn D`. Если он
      холдов не будет.                     не в /var/spool/ftn/, см. раздел
                                           «Установка».

    the flag directory D is writable by others (mode 0777), which is unsafe;
        no node is held from it
      В каталог флагов могут писать все.   `sudo chmod 0750 D`. Перечитайте
      Любой мог бы поставить любой узел    конфигурацию.
      на холд или снять с холда. Хук не
      берёт из него флаги.

    the flag directory D belongs to another user, uid N, who can write it
        (mode 0750), which is unsafe; no node is held from it
      Владелец каталога — не пользователь  Сделайте владельцем D пользователя
      binkd и не root. Владелец может      binkd. Со службой Debian это
      поменять права когда угодно,         `sudo chown ftn:ftn D`.
      поэтому хук отвергает такой каталог  Перечитайте конфигурацию.
      при любых правах. Права в строке
      не важны. Хук не берёт из него
      флаги.

    the flag directory D lies in D2, which belongs to another user, uid N, who
        can write it (mode 0755), which is unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by others (mode 0777),
        which is unsafe; no node is held from it
      D2 — каталог выше D. Если путь идёт  В первом случае сделайте root
      через символическую ссылку, D2       владельцем D2: `sudo chown root
      может быть и каталогом выше цели     D2`. Во втором выполните `sudo
      ссылки. Кто может писать в D2, тот   chmod go-w D2`. Или перенесите
      может подменить каталог флагов. В    каталог флагов. Перечитайте
      первом случае владелец D2 может      конфигурацию.
      поменять права когда угодно,
      поэтому права не важны. Хук не
      берёт из него флаги.

    the flag directory D is writable by its group (mode 0770), which is
        unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by its group (mode
        0775), which is unsafe; no node is held from it
      binkd запущен от root. В D или в D2  Выполните `sudo chmod g-w D` или
      может писать группа этого каталога.  то же для D2. Перечитайте
      Члены группы, кроме root, могли бы   конфигурацию.
      поставить любой узел на холд или
      снять с холда. Хук не берёт из него
      флаги.

    warning: the flag directory D is writable by its group (mode 0770)
    warning: the flag directory D lies in D2, which is writable by its group
        (mode 0775)
      binkd запущен не от root. Любой из   Если так задумано, ничего делать не
      группы каталога может поставить      нужно. Иначе выполните
      любой узел на холд или снять с       `sudo chmod g-w D` или то же для
      холда. Хук всё равно берёт из него   D2.
      флаги.

    binkd runs as root, and the outbound of DOMAIN D belongs to another user,
        uid N, who can write it (mode 0755); no hold file is written in it
      Владелец аутбаунда может подложить   Запускайте binkd от имени владельца
      туда ссылку. Тогда root запишет      аутбаунда. В Debian это ftn. Или
      файл холда binkd в чужое место. Хук  отдайте root аутбаунд и каталоги
      не пишет в этот аутбаунд файлы       над ним.
      холда. Звонки на узлы на холде он
      отменяет сам. В середине строки
      может стоять любая из форм выше,
      например "lies in D2, which is
      writable by others (mode 0777)".

Ещё две строки уровня 1 сообщают, что модулем хука воспользоваться нельзя.
Свой код файл хуков держит в модулях, в каталоге lib рядом с quellnet.pl.
Процесс binkd загружает модуль, когда тот ему впервые понадобится. После любой
из этих строк этот процесс узлы на холд не ставит.

    cannot load D/Quellnet/M.pm: WHY; binkd must be reloaded or restarted with
        the hook and its modules in place, and nothing is held until then
      Модуля M нет в каталоге D, или Perl  Верните файлы пакета на место: `sudo
      не может его скомпилировать. Что     apt install --reinstall quellnet`.
      именно, говорит WHY. Пока binkd не   Если ставили из tar.gz, скопируйте
      загрузит хук заново, узлы на холд    contrib/binkd/lib заново. Потом
      не ставятся.                         перечитайте конфигурацию.

    D/Quellnet/M.pm is version V, not the hook's V2: binkd must be reloaded or
        restarted to load the new hook, and nothing is held until then
      QUELLNET обновили, пока binkd        Ничего, если при обновлении binkd
      работал. В этом процессе binkd       перечитал конфигурацию. Тогда
      работает старый хук, версии V2, а    следующие сессии пойдут уже с новым
      модуль на диске уже новый, версии    хуком. Иначе перечитайте
      V. Такую строку пишет сессия,        конфигурацию.
      которая началась до того, как binkd
      перечитал хук.

Дальше идут строки о звонках. Это тоже строки уровня 1. После строки, которая
кончается на "the call goes on", хук узел на холд не ставит. binkd продолжает
звонок так же, как без хука. Первая строка — отчёт программы после того, как
она создала флаг:

    22/12 05:30:45 QUELLNET: trafic for 2:5020/2 hold (HAT) for one hour.
        (status 0)
      Программа создала флаг узла. При     Ничего. Целый час binkd не будет
      quellnet_when failed эта строка      звонить узлу.
      идёт после неудачного звонка по
      вине узла или связи с ним. При
      session она идёт после сессии. При
      both — после того или другого.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd holds it by HLDFILE
      binkd собирался звонить узлу на      Ничего. Чтобы снять холд раньше:
      холде. Хук записал файл холда binkd  `sudo quellnet-holds --lift ADDR`.
      и отменил звонок. До указанного
      времени binkd узлу не звонит.

    ADDR not held: its flag FLAG is dated ahead of the clock (22/12/2026
        07:40:00), so it holds nothing
      Время флага больше чем на минуту     Проверьте часы. Потом удалите флаг:
      опережает часы. Такой флаг не        `sudo rm -f FLAG`. В
      действует, и binkd звонит. Так       /var/spool/ftn/quellnet его иначе
      бывает, когда системные часы         в течение десяти минут удалит cron.
      перевели назад.

    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (read-only file system). (status 77); the call goes on
    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (permission denied). (status 77); the call goes on
      Программа не смогла создать флаг.    См. раздел «Если что-то не так».
      Холда нет, binkd работает как
      обычно. "read-only file system"
      значит, что писать программе не
      даёт служба systemd.
      "permission denied" значит, что
      пользователь binkd не может писать
      в каталог флагов.

    TOOLADDR not held: cannot run TOOL: No such file or directory (status
        127); the call goes on
      Программы нет. Если TOOL — путь, по  Поставьте пакет или исправьте
      этому пути ничего нет. Если TOOL —   quellnet_tool.
      имя, такой программы нет в PATH.
      Холда нет.

    TOOLADDR not held: cannot make a pipe: WHY (no status); the call goes on
    TOOLADDR not held: cannot start TOOL: WHY (no status); the call goes on
      Процесс binkd не смог создать pipe   Проверьте лимиты запущенного
      или дочерний процесс для программы.  binkd: `cat /proc/PID/limits`.
      WHY — причина. Обычно это            PID — число из pid-файла binkd.
      системный лимит. Холда нет.          Под systemd PID печатает `systemctl
                                           show -p MainPID --value binkd`. В
                                           выводе посмотрите строки "Max open
                                           files" и "Max processes".

    TOOLADDR not held: cannot wait for it (no status); the call goes on
      Программа отработала, но хук не      Если так бывает часто, сообщите об
      получил её код выхода. Код выхода    этом разработчикам QUELLNET и
      раньше забрал другой вызов           приложите соседние строки лога
      waitpid() в процессе binkd. Холда    binkd.
      нет.

    TOOLADDR not held: no report line (status N); the call goes on
    TOOLADDR not held: REPORT (status N); the call goes on
    TOOLADDR not held: REPORT (ended by signal N); the call goes on
      Программа вышла с кодом, отличным    Запустите ту же программу вручную
      от 0 и 1, или её завершил сигнал.    от имени пользователя binkd и
      Коды 77 и 127 объяснены в строках    прочтите, что она пишет.
      выше. Первая форма бывает, когда
      программа ничего не вывела. REPORT
      — её вывод в одну строку,
      обрезанный до 400 символов.
      Обрезанный вывод кончается на
      "...". Холда нет.

    TOOLADDR not held: REPORT... (output cut at 4096 bytes) (ended by signal
        13); the call goes on
      Программа вывела больше 4096 байт —  Проверьте, какую программу
      больше, чем читает хук. Хук закрыл   указывает quellnet_tool.
      канал, и программу
      завершил сигнал 13 (SIGPIPE).
      Программа quellnet столько не
      выводит.

    TOOL took more than 10 s for TOOLADDR and was stopped; the call goes on
      Программа работала дольше 10         Запустите программу вручную от
      секунд, и хук её остановил. Флаг     имени пользователя binkd и
      она, скорее всего, не поставила.     посмотрите, где она ждёт: например,
                                           на сетевом диске.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (No space left on device), so each call is skipped here
      Узел на холде, но хук не смог        Устраните причину: освободите место
      записать файл холда binkd. В         или дайте пользователю binkd право
      скобках — системная ошибка. Хук сам  писать в аутбаунд.
      отменяет каждый звонок и каждый раз
      пишет эту строку.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (a symbolic link on its way), so each call is skipped here
      Каталог .pnt поинта или аутбаунд     Замените ссылку настоящим
      другой зоны — символическая ссылка.  каталогом.
      Через неё хук ничего не пишет.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no outbound of domain DOMAIN), so each call is skipped
        here
    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no hold file for ADDR), so each call is skipped here
      binkd не сообщил хуку аутбаунд       Проверьте строку domain в
      домена. Или binkd дал адрес, для     binkd.cfg.
      которого хук не может составить имя
      файла холда. Хук сам отменяет
      каждый звонок.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (its directory D lies in D2, which belongs to another user,
        uid N, who can write it (mode 0755), and binkd runs as root), so each
        call is skipped here
      binkd запущен от root, а каталог     См. строку об аутбаунде выше.
      файла холда может перенаправить
      другой пользователь. Хук туда не
      пишет. Об аутбаунде хук уже написал
      при старте binkd.

    ADDR answered after all: its hold FLAG is lifted
      У узла несколько хостов. Один не     Ничего.
      ответил, и хук поставил узел на
      холд. Следующий хост ответил в том
      же звонке, и хук снял холд.

    ADDR answered after all, but its hold FLAG can't be lifted: WHY
      Следующий хост ответил, но хук не    `sudo quellnet-holds --lift ADDR`.
      смог удалить флаг. Узел останется
      на холде до конца часа.

    a host of ADDR answered, so its hold FLAG is lifted; CAUSE
    a host of ADDR answered, but its hold FLAG can't be lifted: WHY; CAUSE
      Один хост не ответил, а следующий    Что значит CAUSE, сказано в строке
      ответил с ошибкой, после которой     "no hold for" с той же причиной.
      холд не ставится. CAUSE — эта        Если флаг остался, выполните
      ошибка: «занято», не тот узел,       `sudo quellnet-holds --lift ADDR`.
      отвергнутая сессия или
      аутентификация, которую удалённая
      сторона не может пройти. Хост
      ответил, значит, узел доступен, и
      хук снимает холд.

Строки уровня 2 видны при loglevel 2 и выше. В binkd.cfg из Debian стоит
loglevel 4. На уровне 2 хук пишет о сбоях, после которых холд не ставится. О
каждом таком сбое он пишет один раз за звонок. В этом списке сначала идут эти
строки, а за ними другие строки уровня 2:

    no hold for ADDR: it answered busy, which anyone can cause (TEXT)
      Узел ответил «занято». TEXT — его    Ничего. Если так при каждом звонке,
      ответ. Любой, кто первым предъявит   спросите сисопа узла, какая система
      узлу ваш адрес, заставит его         держит там сессию под вашим
      отвечать вам «занято». Это может     адресом.
      сделать и другой binkd, который
      запустили вы.

    no hold for ADDR: it is not the node we called, a set-up fault to mend
        (TEXT)
      На хосте из нашей строки node        Проверьте хост и порт в строке
      ответил другой узел. TEXT — что      node. Спросите сисопа узла.
      сообщил binkd.

    no hold for ADDR: it can't authenticate as our node line asks, a set-up
        fault to mend (TEXT)
      Удалённая сторона не может пройти    Согласуйте строку node с сисопом
      аутентификацию так, как требует      узла.
      наша строка node. Например, в
      строке node стоит -md, а удалённая
      сторона не умеет CRAM-MD5.

    no hold for ADDR: it refused the session, a set-up fault to mend (TEXT)
      Удалённая сторона отвергла сессию.   Сверьте пароль и адреса с сисопом
      TEXT — её ответ: неверный пароль     узла.
      или наш адрес не принимают с нашего
      IP.

    no hold for ADDR: the session failed on our side (TEXT)
      Сессия не удалась из-за ошибки в     Ищите причину в своей системе.
      этой системе. TEXT — ошибка binkd,
      например "Local error saving
      file".

    no hold for ADDR: the session failed, and binkd named no fault of the
        remote's
      Сессия не удалась, но binkd не       Прочтите строки binkd перед этой.
      сообщил хуку об ошибке удалённой     Если переполнен инбаунд, освободите
      стороны. Так бывает, когда           место.
      переполнен наш инбаунд: binkd пишет
      "write error: No space left on
      device".

    no hold for ADDR: binkd named no failure (TEXT)
    no hold for ADDR: binkd reported an error of kind N (TEXT)
      binkd сообщил об ошибке без кода.    Прочтите строки binkd перед этой.
      Или binkd сообщил код N, которого
      хук не знает. TEXT — ошибка binkd.

    ADDR answered after all; its hold FLAG was not raised by this call and
        stays
      Один хост не ответил, а следующий    Если холд не нужен:
      ответил. Флаг держит узел на холде,  `sudo quellnet-holds --lift ADDR`.
      но этот звонок его не создавал.
      Когда звонок начался, флага на узел
      не было. Значит, флаг создал во
      время звонка сисоп, скрипт или
      другой процесс binkd. Хук удаляет
      только флаг, который сам создал в
      этом звонке.

    a host of ADDR answered; its hold FLAG was not raised by this call and
        stays; CAUSE
    a host of ADDR answered; its hold FLAG was raised again in this call and
        stays; CAUSE
      Следующий хост ответил с ошибкой     Как в строке выше. Что значит CAUSE,
      CAUSE. Первая форма бывает в том же  сказано в строке "no hold for" с той
      случае, что и строка выше. Во        же причиной.
      второй форме хук создал флаг, а
      другой процесс позже в том же
      звонке создал его заново. Хук флаг
      оставляет.

    TOOLADDR is not selected by the masks (status 1)
      Адрес не подходит под маски          Если так задумано, ничего делать не
      quellnet_masks. Холда нет.           нужно. Иначе поправьте маски.

    no hold for ADDR...: no password of theirs was checked in this session
      Эта строка бывает только при         Чтобы их ставить на холд, пропишите
      quellnet_when session или both.      им строки node с паролями.
      ADDR... — адреса удалённой стороны.
      Хук не считает проверенным ни один
      их пароль в этой сессии, поэтому на
      холд они не ставятся.

На каждый отменённый хуком звонок binkd сам пишет в лог строку "call aborted
by Perl on_call()".


Что пишет quellnet-holds
------------------------

quellnet-holds пишет список в стандартный вывод. Ошибки и предупреждения идут в
поток ошибок. Каждая такая строка начинается с "quellnet-holds: ". В списке
ниже это опущено. Код выхода говорит, чем кончилась команда:

    код     когда
    0       список выведен, даже с предупреждениями, или холд снят
    1       --lift оставил файл или не смог войти в каталог, чтобы удалить его
    2       ошибка: ничего не удалено

В строках о конфигурации FILE — binkd.cfg или файл, который он включает. В
списке и в "cannot remove FILE" FILE — флаг или файл холда binkd. PATHS —
места, где команда ищет свои модули и модули хука. USER — имя пользователя.
DOMAIN — имя домена. FILE2 — файл конфигурации, FILES — файлы, через строки
include которых он включается. OUTBOUND и ZONE — поля строки domain, OTHER —
другой домен. LINK — символическая ссылка. В строках о %NAME% команда так и
пишет %NAME%, а не имя из строки. Остальные слова заглавными буквами — те же,
что в разделе «Строки лога».

От root команда называет включаемый файл, только если файл, который его
включает, может читать любой пользователь, например при правах 0644. Иначе
строка, которая назвала бы включаемый файл, пишет вместо его имени "the include
at FILE: line N". FILE и N указывают на строку include.

Список и снятие холда:

    ADDR held until 2026-12-22 06:30:45 by FLAG and HLDFILE
      Узел на холде до этого времени.      Ничего. Снять холд:
      Время местное. Это более поздний из  `sudo quellnet-holds --lift ADDR`.
      двух концов холда: по флагу и по
      файлу холда binkd. В строке названы
      файлы, из-за которых узел на холде:
      флаг, файл холда binkd или оба.

    FILE held until 2026-12-22 06:30:45 (no node of the configuration)
    FILE held until 2026-12-22 06:30:45 (an address without a node line)
      Флаг или файл холда binkd            Удалите файл, если он никому не
      действует, но ни одна строка node    нужен: `sudo rm -f FILE`. --lift
      его не объясняет. В имени флага      его не снимет: он берёт только
      есть только CRC-32 адреса. По нему   адреса из строк node.
      команда не может узнать узел.
      Первая форма — про такой флаг. В
      имени файла холда binkd есть адрес.
      С defnode binkd звонит и на адреса,
      которых нет в строках node. Вторая
      форма — про файл холда такого
      адреса.

    ADDR not held
    ADDR: not held
    no node is held
      "ADDR not held" — ответ списка для   Ничего.
      одного узла. "ADDR: not held" —
      ответ --lift. "no node is held" —
      ответ списка для всех узлов.

    ADDR: removed FLAG and HLDFILE
      --lift удалил названные файлы.       Ничего.
      binkd позвонит узлу, когда для него
      появится почта или полл.

    usage: quellnet-holds [-c FILE] [--user USER] [ADDRESS...]
           quellnet-holds [-c FILE] [--user USER] --lift ADDRESS...
    Lists the held nodes of binkd's configuration, or lifts the holds of some.
    The manual is quellnet-holds(1): man quellnet-holds
      Ответ на --help, код выхода 0.       Ничего.
      После ошибки в командной строке
      подсказка идёт в поток ошибок, код
      выхода 2.

Ошибки, код выхода 2:

    cannot read FILE: WHY
    FILE is refused: it is not a regular file
      Конфигурацию не удалось открыть.     Проверьте путь в -c.
      Или FILE — не обычный файл,
      например каталог, устройство или
      FIFO.

    cannot read FILE: it is missing, or it can't be read
      Команда от root не смогла открыть    Проверьте путь в -c.
      конфигурацию. Файла может не быть,   `sudo ls -l FILE` покажет, что там
      или у команды нет права его читать.  лежит.
      Или ссылка на пути ведёт в никуда.
      Что именно, команда от root не
      говорит. Так пользователь, которому
      правило sudo разрешает её запуск,
      ничего не узнает о файлах, которые
      видит только root. Файл, владелец
      которого не root, команда читает от
      имени владельца. Владелец должен
      иметь право войти в каталог, из
      которого запущена команда.

    FILE is refused: it lies on a proc file system, whose files are made as
        they are read
      От root команда не читает файлы      Держите binkd.cfg и файлы, которые
      настроек из /proc, /sys, /dev и      он включает, на диске. Укажите
      подобных им файловых систем. Такой   копию на диске в -c или в строке
      файл ядро или программа создаёт в    include.
      момент чтения. Например,
      /proc/self/environ показывает
      окружение того, кто его читает.
      proc — тип файловой системы. В
      других случаях будет другой тип,
      например sysfs или fuse.

    FILE is refused: it reads more than its size
      Команда от root прочла из файла      Запустите команду ещё раз, когда
      больше, чем был его размер при       файл никто не пишет. Если строка
      открытии. Файл рос, пока команда     повторится, держите файл на диске.
      его читала. Или файл создаёт
      программа в момент чтения.

    FILE is refused: others than its owner can write it (mode 0664)
    FILE is refused: its directory D is writable by others (mode 0777)
    FILE is refused: its directory D lies in D2, which belongs to another
        user, uid N, who can write it (mode 0755)
      От root команда не читает файл,      `sudo chmod go-w FILE` или то же для
      который может изменить кто-то,       каталога. При третьей форме
      кроме его владельца и root. В        сделайте владельцем D2 root: `sudo
      середине третьей формы может стоять  chown root D2`.
      любая из форм для каталогов из
      строк хука.

    FILE is refused: the symbolic link LINK lies in a directory that others
        can change
      От root команда идёт по ссылке на    Укажите путь без ссылки в -c или в
      пути к файлу, только если ссылка     строке include. Или исправьте
      лежит в безопасном каталоге. Здесь   каталог, как у строк выше.
      каталог со ссылкой может изменить
      или подменить другой пользователь.
      Этот каталог или каталог над ним
      принадлежит другому пользователю,
      или в него может писать группа или
      остальные. Значит, ссылку мог
      сделать другой пользователь.

    FILE is refused: it changed while it was opened
    FILE is refused: the directory D changed while it was entered
      От root команда входит в каталоги    Запустите команду ещё раз. Если
      на пути к файлу по очереди. Каждый   строка повторится, выясните, кто
      каталог она проверяет после входа,   подменяет файл или каталог.
      а файл — после открытия. Здесь файл
      или каталог оказался не тем,
      который команда видела перед этим:
      его подменили в этот момент. Так
      бывает, например, когда редактор
      сохраняет файл.

    cannot go back to the directory the command started in: WHY
      Прочитав файл, команда возвращается  Запускайте команду из каталога,
      в каталог, из которого её            куда могут войти все, например из
      запустили. Открыть этот каталог      /: `cd / && sudo quellnet-holds`.
      она смогла, а войти в него нет. К
      этому моменту команда может
      работать от имени владельца одного
      из файлов конфигурации, например
      от имени пользователя binkd.

    FILE: line N: binkd would refuse this line (its words are not shown:
        others can't read the file)
      Команда от root нашла ошибку в       Откройте файл от root и посмотрите
      строке файла, который другие не      строку N. binkd её тоже не примет.
      могут читать. Команда не показывает
      слова строки. Иначе их увидел бы
      пользователь, которому правило sudo
      разрешает её запуск.

    FILE: line N: an include can't be read: FILE2
    FILE: line N: an include can't be read
      Команда от root не смогла открыть    Посмотрите строку N файла FILE с
      файл из строки include. Файла может  правами root. Исправьте строку
      не быть, или у команды нет права     include или создайте файл.
      его читать. Что именно, команда от   Относительный путь в include
      root не говорит. Во второй форме     замените абсолютным.
      FILE может читать не всякий
      пользователь, поэтому команда не
      называет и включаемый файл. Файл,
      владелец которого не root, команда
      читает от имени владельца.
      Владельцу может быть закрыт вход в
      каталог, из которого запущена
      команда. Тогда относительный
      include после этого файла команда
      прочитать не может.

    FILE: line N: an include is refused (its name is not shown: others
        can't read the file)
      Команда от root не приняла файл из   Посмотрите строку N файла FILE с
      строки include по одной из причин    правами root. Затем запустите
      выше. Другие не могут читать FILE,   `sudo quellnet-holds -c FILE2`, где
      поэтому команда не называет ни       FILE2 — файл из этой строки. Эта
      файл, ни причину.                    ошибка назовёт причину.

    FILE: line N: a %NAME% in it takes the environment of binkd, and no
        running binkd shows root its environment
      От root %NAME% в строке берёт        Впишите в строку само значение
      значение у запущенного binkd, а не   вместо %NAME%.
      у того, кто вызвал команду. Команда
      читает его в /proc у binkd, который
      работает от root, от пользователя
      из --user или от владельца одного
      из файлов конфигурации. Такой binkd
      не запущен, или ни один не
      показывает окружение. binkd,
      который слушает порт, меняет имя
      своего процесса в ps. При этом он
      затирает своё окружение, и /proc
      его уже не показывает.

    FILE: line N: a %NAME% in it has different values in binkd's processes
      От root команда берёт значение       Впишите в строку само значение
      %NAME% у запущенных процессов        вместо %NAME%.
      binkd. Они расходятся: у одного
      процесса переменной нет, или у двух
      разные значения. Если какие-то
      процессы называют эту конфигурацию
      в своей командной строке, команда
      спрашивает только их.

    FILE: line N: include names no file
    FILE: line N: include names more than one file
    FILE: line N: too many nested include commands: binkd follows 8 include
        lines one inside another
    FILE: line N: FILE2 includes itself, through the include lines of FILES
    FILE: line N: a domain line is domain NAME OUTBOUND ZONE or domain NAME
        alias-for OTHER
    FILE: line N: domain DOMAIN is defined twice
    FILE: line N: domain DOMAIN is an alias for OTHER, which no domain line
        before it defines
    FILE: line N: an address line names an address at least
    FILE: line N: no domain line comes before this address line, as binkd
        requires
    FILE: line N: TEXT is not an address
    FILE: line N: TEXT lacks a zone or net, which an address line must give
    FILE: line N: node names no address
    FILE: line N: no address line comes before this node line, as binkd
        requires
    FILE: line N: TEXT lacks a zone or net, and no address line comes before
        it
    FILE: line N: TEXT has no domain, and no domain line comes before it
    FILE: line N: no address line comes before this defnode line, as binkd
        requires
      Эту строку не примет и binkd. Что в  Исправьте строку. `binkd -d FILE`
      ней не так, сказано в сообщении.     покажет, как binkd читает файл.
      Сообщения приведены так, как их
      пишет команда. Первое сообщение об
      адресе значит, что в строке address
      должен быть хотя бы один адрес.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT
      Значение не подходит ни под одну     Исправьте строку perl-var.
      форму из раздела «Настройки».

    TEXT is not an address such as 2:5020/2@fidonet or 2:5020/2.0
    no node line of FILE has the address TEXT
      Адрес в командной строке — не        Укажите адрес так, как его пишет
      адрес, или его нет ни в одной        binkd или как его ждёт программа.
      строке node.                         Файлы узла без строки node удалите
                                           вручную, как показано в разделе
                                           «Снятие холда».

    --user USER: there is no such user
    cannot run as uid N: no user has it
    cannot run as USER (uid N): the change of user did not take
      Команда не смогла переключиться на   Укажите пользователя binkd в
      пользователя binkd. Она ничего не    --user.
      удалила.

    binkd's user can't be told: the outbound D is a symbolic link that another
        user could have made. Name it with --user.
      Команда запущена от root и не нашла  Укажите пользователя binkd в --user
      пути, по которому можно узнать       или замените ссылки в спуле
      пользователя binkd. На каждом пути   каталогами.
      есть ссылка, которая может вести в
      каталог другого пользователя.
      Команда ничего не удалила. Слово
      "told" в строке значит «определить»,
      а "it" — пользователь binkd.

    --lift needs the addresses of the nodes to lift
    unknown option: --bogus
      Ошибка в командной строке. Дальше    Исправьте команду.
      следует подсказка по использованию.

    -c or --config may be given once only
      В командной строке -c указан         Укажите -c один раз. Правило sudo
      дважды. Дальше идёт подсказка по     не должно задавать -c, как сказано
      использованию. Второй -c отменил     в разделе «Безопасность». Если
      бы первый. Поэтому команда не        правило задаёт -c, перепишите его
      принимает два -c.                    без -c.

    cannot find its modules: none of PATHS holds Quellnet/User.pm and the hook's
        Quellnet/Name.pm
      quellnet-holds состоит из модулей в  Переустановите пакет. Если вы ставили
      lib рядом с файлом хуков. Правила    из tar.gz, скопируйте
      он берёт из модулей хука, которые    contrib/binkd/lib заново, как описано
      лежат там же. Его модулей или        в README проекта.
      модулей хука нет.

    cannot load D/Quellnet/M.pm: WHY
      В D нет модуля, или Perl не может    Переустановите пакет.
      его скомпилировать. Команда ищет
      модули только в D, никогда в
      PERL5LIB.

    D/Quellnet/M.pm is version V, not quellnet-holds' V2
      Версия модуля M не совпадает с       Переустановите пакет. Если вы ставили
      версией quellnet-holds. Обновление   из tar.gz, установите заново все его
      не довели до конца, или файлы взяты  файлы, как описано в README проекта.
      из разных выпусков.

Ниже — предупреждения и строки об оставшихся файлах. После предупреждения
список продолжается. Если файл остался, код выхода 1:

    warning: the flag directory D is writable by others (mode 0777), so its
        flags hold nothing
      В каталог флагов могут писать        Сделайте то, что сказано у строки
      другие, поэтому хук не берёт из      хука об этом каталоге.
      него флаги. В списке их тоже нет.

    warning: the outbound D belongs to another user, uid N, who can write it
        (mode 0755), and binkd's user is root, so nothing in it is listed
    the outbound D belongs to another user, uid N, who can write it (mode
        0755), and binkd's user is root, so nothing in it is removed
      binkd запущен от root, а каталог     Сделайте то, что сказано у строки
      может перенаправить другой           хука об этом каталоге.
      пользователь. Команда в него не
      заходит. Эти строки могут
      начинаться и с "the flag directory
      D" вместо "the outbound D".

    warning: not reading D: a symbolic link
    warning: not reading HLDFILE: a symbolic link on its way
    warning: cannot read the directory D: WHY, so nothing in it is listed
      Каталог .pnt поинта или аутбаунд     Замените ссылку настоящим
      другой зоны — ссылка, или            каталогом или поправьте права.
      пользователь binkd не может читать
      каталог. Файлы из этого каталога в
      список не попадают.

    warning: cannot enter the outbound D: WHY, so nothing in it is listed
    cannot enter the outbound D: WHY, so nothing in it is removed
      Пользователь binkd не может войти в  Замените ссылку настоящим
      каталог: например, это ссылка на     каталогом или поправьте права.
      каталог, в который он не может
      войти. Команда
      его пропускает, а --lift выходит с
      кодом 1. В этих строках может
      стоять и каталог флагов.

    not removing HLDFILE: a symbolic link on its way
    cannot remove FILE: WHY
      --lift не смог удалить файл. Узел    Устраните причину и снимите холд
      может остаться на холде.             ещё раз.


После каких сбоев ставится холд
-------------------------------

    что случилось при звонке binkd                      холд
    --------------------------------------------------  ----------------------
    отказ в соединении, хост недоступен, таймаут при    да
      соединении
    удалённая сторона оборвала или сбросила             да
      соединение, либо оно оборвалось в пути: нет
      маршрута до хоста или TCP исчерпал повторные
      попытки
    удалённая сторона ничего не шлёт дольше, чем        да
      задано в timeout у binkd. В логе binkd пишет
      "timeout!"
    удалённая сторона отвечает «занято» (M_BSY)         нет: это может
                                                          подстроить кто угодно
    удалённая сторона отвергает сессию (M_ERR:          нет: ошибка настройки
      неверный пароль, адрес не разрешён с нашего IP)
    ответил не тот узел, которому мы звонили            нет: ошибка настройки
    удалённая сторона не может пройти аутентификацию    нет: ошибка настройки
      так, как требует ваша строка node
    ошибка этой системы, например "Local error saving   нет
      file"
    переполнен ваш инбаунд: binkd пишет "write error:   нет
      No space left on device"

Ответ «занято» не значит, что узел недоступен. Любой, кто первым предъявит узлу
ваш адрес, заставит его отвечать вам «занято». Отвергнутый пароль — ошибка
настройки, у вас или у них. Если вместо нужного узла отвечает другой, это тоже
ошибка настройки. Если строка node требует больше, чем умеет удалённая сторона,
это тоже ошибка настройки. Холд только спрятал бы такую ошибку на час, поэтому
вместо холда хук пишет о ней в лог. О каждом сбое, после которого холд не
ставится, хук пишет на уровне 2, по разу за звонок.

У узла может быть несколько хостов. Если один хост не ответил, а следующий
ответил в том же звонке, хук удаляет флаг, который создал из-за сбоя. Хук
удаляет его и тогда, когда следующий хост ответил с ошибкой, после которой холд
не ставится: «занято», не тот узел, отвергнутая сессия или аутентификация,
которую удалённая сторона не может пройти. Хост ответил, значит, узел доступен.
В строке о снятии холда названа эта ошибка. Флаг, который создал сисоп, скрипт
или другой процесс binkd, остаётся.


Настройки
---------

Все настройки необязательны. Каждая задаётся строкой perl-var в binkd.cfg:

    настройка        по умолчанию             значения
    quellnet_flags   /var/spool/ftn/quellnet  каталог флагов
    quellnet_masks   all                      маски, как в quellnet(1)
    quellnet_when    failed                   failed, session или both
    quellnet_tool    quellnet                 какую программу запускать

Например, такая строка не даёт хуку ставить на холд 2:5020/999. Остальные
настройки остаются по умолчанию:

    perl-var quellnet_masks "all !2:5020/999"

quellnet_flags   Значение — каталог флагов. Задаётся в одной из двух форм:
                 - абсолютный путь к каталогу, например
                   /var/spool/ftn/quellnet или /var/spool/ftn/quellnet/.
                   Флаги в нём называются CRC.hat. CRC — восемь
                   шестнадцатеричных цифр, CRC-32 адреса.
                 - такой путь с /.EXT на конце, например
                   /var/spool/ftn/quellnet/.FLG. EXT — расширение флагов.
                   Хук сам приводит его к нижнему регистру: флаги
                   называются CRC.flg и лежат в /var/spool/ftn/quellnet.
                 Компонент пути не может быть пустым. Он не может быть "."
                 и не может начинаться с "..". Косая черта на конце допустима.
                 Путь к скрытому каталогу пишется с косой чертой на конце:
                 /home/ftn/.flags/. Без неё /home/ftn/.flags прочтётся как
                 каталог /home/ftn с расширением .flags. Пробелы внутри имён
                 допустимы. Значение с пробелами заключите в кавычки. О
                 любом другом значении хук пишет в лог при старте binkd
                 и при перечитывании конфигурации. Тогда хук не ставит
                 узлы на холд. Если каталога нет, хук
                 создаёт его с правами 0750. Каталоги выше него хук не
                 создаёт. Какие каталоги хук отвергает, сказано в разделе
                 «Безопасность».
quellnet_masks   Значение — маски через пробел. Хук передаёт каждую маску
                 программе отдельным аргументом. Если масок несколько,
                 заключите значение в кавычки. По умолчанию all. Как
                 записываются маски, описано в quellnet(1).
quellnet_when    Значение — failed, session или both, строчными или
                 заглавными. Если значение другое, хук пишет его в лог
                 при старте binkd и при перечитывании конфигурации. Тогда
                 хук работает как с failed.
                 failed: после неудачного звонка хук ставит на холд узел,
                 которому звонил binkd. Какие сбои дают холд, сказано в
                 разделе «После каких сбоев ставится холд». На холд ставится
                 только этот узел, а не другие адреса, которые предъявила
                 удалённая сторона. Флаг узла держит на холде и тот же адрес
                 во всех других доменах, потому что у них один флаг.
                 session: после каждой сессии хук ставит на холд те адреса
                 удалённой стороны, пароли которых он считает
                 проверенными. В этом режиме binkd не звонит узлу час после
                 каждой сессии с ним, в которой хук считает его пароль
                 проверенным. Хук считает пароль
                 проверенным, если сессия защищённая и для адреса есть
                 строка node с паролем. Пароль "-" не в счёт. Остальные
                 адреса удалённой стороны на холд не ставятся: их может
                 предъявить кто угодно. Когда звонит binkd, он знает
                 только, что удалённая сторона приняла ваш пароль. Поэтому
                 любой, кто ответит на хосте узла, может поставить этот
                 узел на холд. Вместе с ним на холд встают адреса, которые
                 он предъявил, если в ваших строках node для них прописан
                 тот же пароль.
                 both: хук ставит холд и после сбоя, и после каждой сессии.
quellnet_tool    Значение — программа, которую запускает хук. По умолчанию
                 quellnet, она
                 ищется в PATH: /usr/bin/quellnet из .deb. Хук запускает её
                 со списком аргументов, никогда через оболочку.

binkd умеет сам перечитывать изменённую конфигурацию. binkd делает это, если
запущен с ключом -C. Служба Debian запускает binkd с этим ключом. binkd тогда
пишет в лог "binkd.cfg changed! Reloading configuration...". Потом хук
проверяет новые настройки, как при старте binkd, и пишет о каждой ошибке.
binkd заново загружает файл хуков в каждом процессе, который перечитывает
конфигурацию: в сервере и в менеджере исходящих звонков. Поэтому после такого
перечитывания каждая строка этих проверок будет в логе дважды: от сервера и от
менеджера исходящих звонков.

Хук приводит адреса binkd к виду, который ждёт программа. Он отбрасывает домен
и дописывает к адресу узла номер поинта 0: 2:5020/2@fidonet превращается в
2:5020/2.0. Поэтому у 1:2/3@fidonet и 1:2/3@othernet общий флаг. Неудачный
звонок на 1:2/3@fidonet ставит на холд и 1:2/3@othernet. У узла и его нулевого
поинта флаг тоже общий. У поинта, например 2:5020/2.1, свой.


Файлы холда binkd
-----------------

Пока флагу узла меньше часа, хук перед каждым звонком проверяет файл холда
binkd для узла. Файл лежит в аутбаунде домена. Аутбаунд устроен в стиле
Binkley (BSO):

    узел 2:5020/2 (зона по умолчанию)   OUTBOUND/139c0002.hld
    поинт 2:5020/2.1                    OUTBOUND/139c0002.pnt/00000001.hld
    узел 1:2/3 (другая зона)            OUTBOUND.001/00020003.hld

Имя — номера сети и узла, по четыре шестнадцатеричные цифры в нижнем регистре:
5020 — это 139c. Файл поинта лежит в каталоге .pnt узла. Его имя — номер поинта
из восьми шестнадцатеричных цифр: поинт 10 — это 0000000a.hld. У зоны, которая
не совпадает с зоной по умолчанию этого домена, свой аутбаунд. Его имя — имя
основного аутбаунда, точка и номер зоны из трёх шестнадцатеричных цифр: зона 10
— это `.00a`. В binkd.cfg из Debian есть такая строка:

    domain fidonet /var/spool/ftn/outb 2

С ней файл для 2:5020/2 — /var/spool/ftn/outb/139c0002.hld.

Хук пишет в файл холда binkd время, когда кончается холд: время флага плюс час.
Это Unix-время, десятичное число из 10 цифр без перевода строки, например
1797921045. По UTC это 22 декабря 2026 года, 06:30:45. Примеры этой инструкции
взяты с машины, часовой пояс которой — UTC. Если в файле холда binkd уже
записано время позже, хук файл не трогает. Такой файл пишет сам binkd после
неудачных звонков, по своим настройкам try и hold. Пока время в файле не
наступило, binkd не звонит узлу. Когда время прошло, binkd удаляет файл. Снова
он позвонит узлу, когда для него появится почта или полл.

Команда `sudo quellnet-holds 2:5020/2@fidonet` покажет, стоит ли узел на
холде и до какого времени. Пути к обоим файлам узла печатает такой
однострочник на Perl. Его удобно вызывать из скрипта:

<!-- example: check-hold -->

    perl -we 'use lib q{/usr/share/quellnet/binkd/lib}; use Quellnet::Name; use Quellnet::HoldFile;
        my $node = q{2:5020/2@fidonet};
        my $flags = q{/var/spool/ftn/quellnet};
        print Quellnet::Name::flag_path($flags, Quellnet::Name::address($node)), qq{\n};
        print Quellnet::HoldFile::hold_file(q{/var/spool/ftn/outb}, 2, $node), qq{\n}'

Здесь 2 — зона по умолчанию этого домена: число в конце его строки domain.


Снятие холда
------------

`sudo quellnet-holds` выводит узлы на холде. В каждой строке назван флаг,
файл холда binkd или оба. `sudo quellnet-holds --lift 2:5020/2@fidonet`
удаляет оба файла. Остальное описано в quellnet-holds(1). Чтобы снять холд
вручную, удалите каждый файл, который называет список. Для 2:5020/2 выполните:

<!-- example: lift-by-hand -->

    sudo rm -f /var/spool/ftn/quellnet/00321c45.hat
    sudo rm -f /var/spool/ftn/outb/139c0002.hld

Если удалить только флаг, файл холда binkd останется, и binkd будет его
соблюдать до записанного времени. Если удалить только файл холда binkd, хук
запишет его заново при следующем звонке, пока флагу меньше часа. Флаг, которому
час или больше, не действует. Флаг, время которого больше чем на минуту
опережает часы, тоже не действует, и хук пишет о нём в лог. Такие флаги
каждые десять минут удаляет из /var/spool/ftn/quellnet cron по файлу из
пакета, /etc/cron.d/quellnet.


Безопасность
------------

Кто может писать в каталог флагов, тот может поставить любой узел на холд или
снять с холда. Поэтому хук не берёт флаги из небезопасного каталога. При
старте binkd и при перечитывании конфигурации хук пишет в лог, что каталог
небезопасен. Небезопасны такие
каталоги флагов:

- каталог, владелец которого — не пользователь binkd и не root. Права не
  важны: владелец может поменять их когда угодно.
- каталог, в который могут писать все, например с правами 0777.
- каталог, выше которого на пути лежит каталог из первых двух пунктов этого
  списка. Кто может писать в тот каталог, тот может подменить каталог флагов.
  Каталог выше с битом sticky, как /tmp, не в счёт. Переименовать чужой файл
  или подкаталог в нём могут только его владелец, владелец каталога и root.
  Каталог внутри /tmp всё равно должен принадлежать root или пользователю
  binkd.
- каталог, путь к которому идёт через символическую ссылку, если сама ссылка
  лежит в каталоге из пунктов выше. Хук проверяет и цель ссылки, и каталоги над
  целью.
- если binkd запущен от root, каталог, в который может писать группа этого
  каталога, и каталог под таким каталогом. Члены группы, кроме root, могли бы
  поставить любой узел на холд или снять с холда.

Если binkd запущен не от root, о каталоге флагов, в который может писать группа
этого каталога, хук пишет предупреждение. Флаги из него хук всё равно берёт.
Группа может быть задумана для общего спула с пользователем binkd, поэтому
решать вам. Если binkd запущен от root, в группе могут быть и другие
пользователи, кроме root. Поэтому хук такой каталог отвергает.

Если binkd запущен от root, хук не пишет файлы холда binkd в аутбаунд, который
может подменить пользователь, отличный от root. Решают те же правила, только
пользователь binkd здесь — root. О каждом таком аутбаунде хук пишет при старте
binkd и при перечитывании конфигурации. Звонки на узлы на холде хук тогда
отменяет сам. Если binkd работает от отдельного пользователя, как ftn в Debian,
то тот, кто может писать в его аутбаунд, и так может там делать что угодно.
Тогда хук пишет файл холда binkd как обычно.

Как хук ограничивает программу, чтобы она не мешала binkd:
- Хук запускает программу со списком аргументов, никогда через оболочку.
- Программа не получает ни одного дескриптора binkd. Её стандартный ввод —
  /dev/null, стандартный вывод — pipe к хуку, поток ошибок — /dev/null.
  Остальные дескрипторы хук закрывает.
- Хук даёт программе 10 секунд. Потом он её останавливает. Поэтому звонок
  ждёт программу не больше 10 секунд.
- Хук читает не больше 4096 байт вывода программы и пишет в лог не больше 400
  символов.
- Если программы нет, каталог флагов нельзя создать, программа зависла или
  вернула неожиданный код, хук пишет об этом в лог. binkd после этого работает
  как обычно.
- Если программа не может писать в каталог флагов, это видно по её строке
  "Can't create flag" с кодом 77.

Когда root запускает quellnet-holds, файлы конфигурации, владелец которых root,
команда читает от root. Файл, владелец которого другой пользователь, она читает
от имени этого пользователя. Потом она переключается на пользователя binkd и
работает в спуле от его имени. Поэтому она выводит и удаляет только то, что мог
бы он сам. Правило sudo, которое позволяет запускать её пользователю, отличному
от root, должно называть точную команду, без -c и без `*`:

    user ALL=(root) NOPASSWD: /usr/bin/quellnet-holds --lift 2\:5020/2@fidonet

Обратная косая черта перед двоеточием — синтаксис sudoers.


Удаление
--------

Удаляйте в таком порядке:

1. Если холды должны кончиться сейчас, выведите их: `sudo quellnet-holds`.
   Потом снимите: `sudo quellnet-holds --lift ADDR...`. Иначе холды кончатся
   сами в течение часа.
2. Уберите из binkd.cfg строки perl-var. Если perl-hooks указывает на
   quellnet.pl, уберите и эту строку. Если perl-hooks указывает на ваш
   собственный файл хуков, уберите из него require quellnet.pl и все вызовы
   quellnet_. Перезапустите binkd, как показано в разделе «Установка». Если
   строка perl-hooks всё ещё указывает на quellnet.pl, то после шага 3 binkd
   при каждом старте пишет в лог "Cannot open". С perl-strict binkd тогда не
   запустится вовсе.
3. Выполните `sudo dpkg -r quellnet`. Файл cron /etc/cron.d/quellnet при этом
   остаётся, но ничего не делает.

`sudo dpkg --purge quellnet` удаляет и файл cron, и флаги в
/var/spool/ftn/quellnet. Если в каталоге больше ничего нет, удаляется и он.
При purge пакет удаляет флаги от имени владельца каталога, а не от root.
Каталог, владелец которого root, пакет не трогает, и флаги в нём остаются. В
другом каталоге флагов, заданном в quellnet_flags, purge ничего не удаляет.


Если что-то не так
------------------

Каждый признак стоит в отдельной строке. Под ним сказано, что делать.

За неудачным звонком нет строки "quellnet:".
  При quellnet_when failed первая строка хука о звонке появляется после
  неудачного звонка. Если binkd пишет о неудачном звонке, например
  "connection to 2:5020/2@fidonet failed", а строки "quellnet:" за ней нет,
  проверьте вот что:
  - Проверьте, что binkd собран с Perl. `binkd -vv` должен показывать perl
    среди опций сборки. binkd без Perl хуки не запускает. Поставьте binkd из
    Debian или соберите binkd с Perl.
  - Проверьте путь в perl-hooks. Если путь неверный, binkd при каждом старте
    пишет "Cannot open PATH: No such file or directory" и работает без хука.
    С perl-strict binkd ещё пишет "error parsing Perl script PATH" и не
    запускается. Исправьте путь и перезапустите binkd.
  - Проверьте, что binkd перезапущен после того, как вы добавили строку
    perl-hooks.
  - Проверьте quellnet_when. При session неудачный звонок холда не ставит.
  - Проверьте loglevel. Строки уровня 2, например "not selected by the
    masks", видны при loglevel 2 и выше.
  - Если у вас свой файл хуков, проверьте, что ваш on_error вызывает
    quellnet_on_error().

Программа выходит с status 77 и "read-only file system".
  Под systemd служба разрешает binkd писать только в /var/spool/ftn/ и
  /var/log/binkd/. Каталог флагов лежит в другом месте. Добавьте drop-in,
  как показано в разделе «Установка», или перенесите каталог флагов в
  /var/spool/ftn/.

Программа выходит с status 77 и "permission denied".
  Пользователь binkd не может писать в каталог флагов. Сделайте владельцем
  каталога пользователя binkd. Со службой Debian и каталогом флагов по
  умолчанию это `sudo chown ftn:ftn /var/spool/ftn/quellnet`.

binkd пишет "Cannot open /usr/share/quellnet/binkd/quellnet.pl".
  Файла хуков нет, например после удаления пакета. binkd при каждом старте
  пишет "Cannot open /usr/share/quellnet/binkd/quellnet.pl: No such file or
  directory". Строка perl-hooks всё ещё в binkd.cfg. Уберите её и
  перезапустите binkd. С perl-strict binkd не запустится, пока вы этого не
  сделаете.

Узел остаётся на холде.
  `sudo quellnet-holds` покажет его файлы и конец холда.
  `sudo quellnet-holds --lift ADDR` снимет холд. Если хук пишет "can't be
  lifted" или quellnet-holds пишет "cannot remove", пользователь binkd не
  может удалить файл. Проверьте права каталога флагов и аутбаунда.

Хук пишет, что каталог флагов "unsafe".
  Хук не берёт из него флаги, и холдов нет. Найдите строку в разделе «Строки
  лога». В строке названы каталог, из-за которого хук отверг каталог флагов,
  и владелец или права этого каталога.

Хук пишет "each call is skipped here".
  Хук не может записать файл холда binkd, поэтому сам отменяет звонки и
  пишет о каждом. Почему, сказано в скобках.

Хук пишет "not held: cannot run quellnet".
  Программы нет, или quellnet_tool указан неверно.

Хук пишет "no hold for ADDR: it answered busy".
  Ответ «занято» не значит, что узел недоступен. Причиной может быть и другой
  binkd, который запустили вы. См. эту строку в разделе «Строки лога».

quellnet-holds пишет "is refused".
  Запущенная от root, команда отвергает файл конфигурации, которому не может
  доверять. Найдите эту строку в разделе «Что пишет quellnet-holds». Там
  сказано, в чём причина и что делать.
