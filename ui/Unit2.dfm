object Form2: TForm2
  Left = 0
  Top = 0
  BorderStyle = bsSizeable
  ClientHeight = 420
  ClientWidth = 560
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  OldCreateOrder = False
  Position = poDesigned
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 544
    Height = 14
    Anchors = [akLeft, akTop, akRight]
  end
  object TreeView1: TTreeView
    Left = 8
    Top = 28
    Width = 544
    Height = 236
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 0
  end
  object ListView1: TListView
    Left = 8
    Top = 270
    Width = 544
    Height = 110
    Anchors = [akLeft, akRight, akBottom]
    TabOrder = 1
  end
  object Button1: TButton
    Left = 477
    Top = 387
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    TabOrder = 2
    OnClick = Button1Click
  end
end
