-- Macro text compiled and run at run time: sums of ones of 3, 15, 63 and
-- 255 tokens, taken in turn, so that the time shows how compiling grows
-- with the length of the text. The argument is the number of texts run.
local n = tonumber(arg[1])
local texts, t = {}, "1"
for k = 1, 127 do
  t = t .. "+1"
  if k == 1 or k == 7 or k == 31 or k == 127 then texts[#texts + 1] = "return " .. t end
end
local total = 0
for i = 1, n do
  total = (total + load(texts[i % 4 + 1])()) % 1000003
end
print(total)
